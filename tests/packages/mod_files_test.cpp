/*
 * Checks the text a mod for the installer is built from. That covers the translation file holding
 * an item's texts, the checked names of mods and items, the language names drawn from locales and
 * code pages, and the installer script and readme made from a ModDescription. ModTranslationFile
 * and ModTranslationLine quote each text by the rules ModString applies to one text, so a text
 * ModString refuses makes the whole file fail. The script says the same @ numbers the translation
 * file gives: @1 to @4 for an item's four texts, in their PackageTexts order.
 */
#include "packages/mod_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnelle {
namespace {

using ::testing::HasSubstr;

// The delimiter is the first of ~, " and % that the text does not hold, or five tildes when it
// holds all three. Each case moves one step along that order. Texts go in untouched (CR LF, UTF-8
// and code-page bytes alike), while each line of the file ends in a bare \n.
TEST(ModFilesTest, TranslationFileHoldsEachTextByteForByte) {
  // In "all three, starting with a tilde" the five opening tildes run into the text's own, six in
  // a row, and the text is still written as given.
  struct Case {
    const char* what;
    PackageTexts texts;
    std::string tra;
  } cases[] = {
      {"plain texts",
       {"Sword", "Sunblade", "A blade.", "Forged anew."},
       "@1 = ~Sword~\n@2 = ~Sunblade~\n@3 = ~A blade.~\n@4 = ~Forged anew.~\n"},
      {"a tilde: double quotes",
       {"~Sword~", "Sun~blade", "~", "a"},
       "@1 = \"~Sword~\"\n@2 = \"Sun~blade\"\n@3 = \"~\"\n@4 = ~a~\n"},
      {"double quotes and percent signs need no other delimiter",
       {"The \"Sun\" blade", "100% steel", "\"%\"", "%"},
       "@1 = ~The \"Sun\" blade~\n@2 = ~100% steel~\n@3 = ~\"%\"~\n@4 = ~%~\n"},
      {"a tilde and double quotes: percent signs",
       {"~\"Sword\"~", "a", "b", "c"},
       "@1 = %~\"Sword\"~%\n@2 = ~a~\n@3 = ~b~\n@4 = ~c~\n"},
      {"all three: five tildes",
       {"~ \" %", "~~start", "a~b\"c%d", "x"},
       "@1 = ~~~~~~ \" %~~~~~\n@2 = \"~~start\"\n@3 = ~~~~~a~b\"c%d~~~~~\n@4 = ~x~\n"},
      {"all three, starting with a tilde",
       {"~\"%x", "", "", ""},
       "@1 = ~~~~~~\"%x~~~~~\n@2 = ~~\n@3 = ~~\n@4 = ~~\n"},
      {"empty texts", {"", "", "", ""}, "@1 = ~~\n@2 = ~~\n@3 = ~~\n@4 = ~~\n"},
      {"line ends kept as given",
       {"a\r\nb", "a\nb", "\r\n\r\nSTATS:\r\n", "x\n\ny\r\n"},
       "@1 = ~a\r\nb~\n@2 = ~a\nb~\n@3 = ~\r\n\r\nSTATS:\r\n~\n@4 = ~x\n\ny\r\n~\n"},
      {"UTF-8",
       {"Rapi\u00E8re", "\u0106iri\u0107's Caf\u00E9", "\u2014 ~na\u00EFve~", "<CHARNAME>"},
       "@1 = ~Rapi\u00E8re~\n@2 = ~\u0106iri\u0107's Caf\u00E9~\n"
       "@3 = \"\u2014 ~na\u00EFve~\"\n@4 = ~<CHARNAME>~\n"},
      {"a code page's bytes",
       {"\xE9p\xE9" "e", "\x9C\x80\xFF", "\x98~", "\xA0"},
       "@1 = ~\xE9p\xE9" "e~\n@2 = ~\x9C\x80\xFF~\n@3 = \"\x98~\"\n@4 = ~\xA0~\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto tra = ModTranslationFile(c.texts);
    ASSERT_TRUE(tra.ok()) << tra.message();
    EXPECT_EQ(*tra, c.tra);
  }
}

// A text holding ~, " and % can only stand between five tildes. It is refused when it also holds
// five tildes in a row or ends in a tilde, since either would run into the closing delimiter. The
// file's message names the text by its place, the fourth being the identified description.
TEST(ModFilesTest, TextNoDelimiterHoldsIsRefusedByName) {
  for (const char* text : {"~\"%~~~~~", "~\"% ends in a tilde~"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ModString(text).ok());
    auto tra = ModTranslationFile({"a", "b", "c", text});
    ASSERT_FALSE(tra.ok());
    EXPECT_THAT(tra.message(), HasSubstr("The identified description cannot be written"));
  }
  // Four tildes in a row are no closing delimiter.
  EXPECT_EQ(ModString("~\"%~~~~x").value(), "~~~~~~\"%~~~~x~~~~~");
}

// DefaultModName drops the extension, lower-cases, drops characters such as # and strips leading
// hyphens. An empty result becomes "item", and a device name gets "item" in front ("con.itm" gives
// "itemcon"). Each default must also pass CheckModName, so the two rules stay in step.
TEST(ModFilesTest, NamesOfModsAndItems) {
  struct Default {
    const char* item;
    const char* mod;
  } defaults[] = {{"SW1H01.ITM", "sw1h01"}, {"Ring#2.itm", "ring2"}, {"VN-EE_1.ITM", "vn-ee_1"},
                  {"########.ITM", "item"}, {"con.itm", "itemcon"},  {"AX1H10", "ax1h10"},
                  {"-SWORD.ITM", "sword"},  {"--.ITM", "item"}};
  for (const Default& d : defaults) {
    EXPECT_EQ(DefaultModName(d.item), d.mod) << d.item;
    EXPECT_TRUE(CheckModName(d.mod).ok()) << d.mod;
  }
  // Thirty-two characters is the most CheckModName takes; the 33-character name below is refused.
  EXPECT_TRUE(CheckModName(std::string(32, 'a')).ok());
  struct Bad {
    std::string name;
    const char* says;
  } bad[] = {{"", "needs a name"},
             {std::string(33, 'a'), "at most 32"},
             {"my mod", "only letters"},
             {"mod.v2", "only letters"},
             {"caf\xC3\xA9", "only letters"},
             {"NUL", "names a device"},
             {"com1", "names a device"},
             // The readme's command would hand these to the installer as options.
             {"-sword", "may not start with \"-\""},
             {"--help", "may not start with \"-\""}};
  for (const Bad& b : bad) {
    auto st = CheckModName(b.name);
    ASSERT_FALSE(st.ok()) << b.name;
    EXPECT_THAT(st.message(), HasSubstr(b.says));
  }

  // ModItemName upper-cases the name and drops ".ITM"; up to eight characters, # among them, are
  // kept.
  EXPECT_EQ(ModItemName("sw1h01.itm").value(), "SW1H01");
  EXPECT_EQ(ModItemName("ABCDEFGH.ITM").value(), "ABCDEFGH");  // eight characters
  EXPECT_EQ(ModItemName("RING#2.ITM").value(), "RING#2");
  // Nine characters, no name before the extension, a space and a tilde are each refused with the
  // same opening words.
  for (const char* too_long_or_bad : {"ABCDEFGHI.ITM", ".ITM", "MY RING.ITM", "RI~NG.ITM"}) {
    auto name = ModItemName(too_long_or_bad);
    ASSERT_FALSE(name.ok()) << too_long_or_bad;
    EXPECT_THAT(name.message(), HasSubstr("cannot be installed by a mod"));
  }
  // A character is named whole, a byte that is no UTF-8 by its value.
  EXPECT_THAT(ModItemName("\xC3\x89P\xC3\x89"
                          "E.ITM")
                  .message(),
              HasSubstr("its name holds \"\xC3\x89\", which"));
  // The same name with bytes that are not valid UTF-8: the offending byte is given in hex.
  EXPECT_THAT(ModItemName("\xC9P\xC9"
                          "E.ITM")
                  .message(),
              HasSubstr("its name holds the byte 0xC9 (not UTF-8 text), which"));
  // A dot would make the installer copy "X.ITM.ITM", which the game never finds; a device's name
  // makes a mod that cannot be unpacked on Windows.
  struct BadItem {
    const char* item;
    const char* says;
  } bad_items[] = {{"..ITM", "holds \".\""},
                   {"x.itm.ITM", "holds \".\""},
                   {"CON.ITM", "Windows keeps the name CON for a device"},
                   {"nul.itm", "Windows keeps the name nul for a device"},
                   {"COM1.ITM", "Windows keeps the name COM1 for a device"},
                   {"aux", "Windows keeps the name aux for a device"}};
  // Each refusal must carry the common opening and its own reason; device names are refused in any
  // letter case, and "aux" with no extension too.
  for (const BadItem& b : bad_items) {
    auto name = ModItemName(b.item);
    ASSERT_FALSE(name.ok()) << b.item;
    EXPECT_THAT(name.message(), HasSubstr("cannot be installed by a mod"));
    EXPECT_THAT(name.message(), HasSubstr(b.says));
  }
}

// A locale is matched in any letter case ("EN_us"), and one that is not known passes through
// lower-cased ("xx_YY" gives "xx_yy"). ModLanguageTitle gives the display title, or the name
// itself when the name is not known.
TEST(ModFilesTest, LanguageNames) {
  struct Case {
    const char* locale;
    const char* name;
    const char* title;
  } cases[] = {{"en_US", "english", "English"},   {"fr_FR", "french", "French"},
               {"de_DE", "german", "German"},     {"es_ES", "spanish", "Spanish"},
               {"it_IT", "italian", "Italian"},   {"pl_PL", "polish", "Polish"},
               {"ru_RU", "russian", "Russian"},   {"cs_CZ", "czech", "Czech"},
               {"ja_JP", "japanese", "Japanese"}, {"ko_KR", "korean", "Korean"},
               {"zh_CN", "schinese", "Simplified Chinese"},
               {"zh_TW", "tchinese", "Traditional Chinese"},
               {"pt_BR", "portuguese", "Portuguese"}, {"tr_TR", "turkish", "Turkish"},
               {"uk_UA", "ukrainian", "Ukrainian"},   {"EN_us", "english", "English"},
               {"xx_YY", "xx_yy", "xx_yy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ModLanguageForLocale(c.locale), c.name) << c.locale;
    EXPECT_EQ(ModLanguageTitle(c.name), c.title) << c.locale;
  }

  // The code page decides, and the user's locale counts only where its language is written in that
  // code page; when that settles nothing, English is chosen. A locale with a suffix such as
  // ".UTF-8" is matched by its language, and windows-1251, windows-31j, big5 and gbk give their
  // language whatever the locale.
  struct Original {
    const char* encoding;
    const char* user_locale;
    const char* name;
  } originals[] = {
      {"windows-1252", "de_DE.UTF-8", "german"},  // the user's language writes in the code page
      {"windows-1252", "fr_FR", "french"},
      {"windows-1252", "C", "english"},           // no language: unsure
      {"windows-1252", "", "english"},
      {"windows-1250", "pl_PL.UTF-8", "polish"},
      {"windows-1250", "de_DE.UTF-8", "english"},  // German is not written in it; nor only Polish
      {"windows-1251", "en_US.UTF-8", "russian"},
      {"windows-31j", "", "japanese"},
      {"big5", "", "tchinese"},
      {"gbk", "zh_CN.UTF-8", "schinese"},
  };
  for (const Original& o : originals) {
    EXPECT_EQ(ModLanguageForOriginalGame(o.encoding, o.user_locale), o.name)
        << o.encoding << " " << o.user_locale;
  }
}

// The female table's wording is the installer's second string of the entry, each wording
// between its own delimiter.
TEST(ModFilesTest, FemaleWordingIsTheSecondString) {
  // A ModText holds a wording and an optional female wording. With none the line has one string;
  // otherwise it has two, separated by a space, each delimited by its own contents, so "~\"b\"~"
  // takes % while "a" keeps ~.
  struct Case {
    ModText text;
    const char* line;
  } cases[] = {
      {{"Sorcerer", std::nullopt}, "@7 = ~Sorcerer~\n"},
      {{"Sorcerer", "Sorceress"}, "@7 = ~Sorcerer~ ~Sorceress~\n"},
      {{"a ~b~", "c"}, "@7 = \"a ~b~\" ~c~\n"},
      {{"a", "~\"b\"~"}, "@7 = ~a~ %~\"b\"~%\n"},
      {{"", ""}, "@7 = ~~ ~~\n"},
  };
  for (const Case& c : cases) {
    auto line = ModTranslationLine(7, c.text);
    ASSERT_TRUE(line.ok()) << line.message();
    EXPECT_EQ(*line, c.line);
  }
  // A female wording no delimiter can hold is refused, and the message says it was the female one.
  auto bad = ModTranslationLine(7, {"a", "~\"% ends in a tilde~"});
  ASSERT_FALSE(bad.ok());
  EXPECT_THAT(bad.message(), HasSubstr("female wording"));
}

// The description holds the mod's name, its items, the author and the languages; an item given
// without text numbers says @1 to @4. The name sets the backup folder and the folder the item and
// setup.tra files are read from. Each language gives one LANGUAGE line with its title, name and
// file, and a single item is named in the header comment and the component.
TEST(ModFilesTest, InstallerScriptForTwoLanguages) {
  const ModDescription mod{"vneering", {{"VNEERING"}}, "Ada", {"english", "french"}};
  EXPECT_EQ(ModInstallerScript(mod),
            "// Installs VNEERING.ITM with its four texts. Written by Varnelle.\n"
            "BACKUP ~weidu_external/backup/vneering~\n"
            "AUTHOR ~Ada~\n"
            "VERSION ~1~\n"
            "\n"
            "LANGUAGE ~English~ ~english~ ~vneering/tra/english/setup.tra~\n"
            "LANGUAGE ~French~ ~french~ ~vneering/tra/french/setup.tra~\n"
            "\n"
            "BEGIN ~VNEERING.ITM with its texts~\n"
            "COPY ~vneering/VNEERING.ITM~ ~override~\n"
            "  SAY NAME1 @1\n"
            "  SAY NAME2 @2\n"
            "  SAY UNIDENTIFIED_DESC @3\n"
            "  SAY DESC @4\n");
}

// An empty author is written as "unknown" in both script and readme. An author holding a tilde is
// quoted by the rules for a text, and UTF-8 passes unchanged.
TEST(ModFilesTest, AuthorIsQuotedLikeATextAndUnknownWhenNotSet) {
  struct Case {
    const char* author;
    const char* line;
  } cases[] = {{"", "AUTHOR ~unknown~\n"},
               {"Ada ~Lovelace~", "AUTHOR \"Ada ~Lovelace~\"\n"},
               {"Zo\u00EB", "AUTHOR ~Zo\u00EB~\n"}};
  for (const Case& c : cases) {
    const ModDescription mod{"ring", {{"RING"}}, c.author, {"english"}};
    EXPECT_THAT(ModInstallerScript(mod), HasSubstr(c.line)) << c.author;
    // The readme writes the author bare, with no delimiter, so the expected line is built from the
    // raw author.
    EXPECT_THAT(ModReadme(mod), HasSubstr(std::string("Author: ") +
                                          (*c.author ? c.author : "unknown") + ". Made with"));
  }
}

TEST(ModFilesTest, ReadmeSaysWhatAndHowWithWindowsLineEnds) {
  const ModDescription mod{
      "sw1h01", {{"SW1H01", {1, 2, 3, 4}, "Long Sword"}}, "", {"english", "french", "german"}};
  const std::string readme = ModReadme(mod);
  // The title is underlined with one '=' per character of the mod name, six for "sw1h01".
  EXPECT_TRUE(readme.starts_with("sw1h01\r\n======\r\n\r\n"));
  EXPECT_THAT(readme, HasSubstr("installs the item SW1H01.ITM in the game's override folder"));
  EXPECT_THAT(readme, HasSubstr("in English, French or German."));
  EXPECT_THAT(readme, HasSubstr("1. Copy the folder sw1h01"));
  EXPECT_THAT(readme, HasSubstr("weidu sw1h01/sw1h01.tp2"));
  EXPECT_THAT(readme, HasSubstr("setup-sw1h01.exe"));
  EXPECT_THAT(readme, HasSubstr("The item, with its name:\r\n  SW1H01.ITM   Long Sword\r\n"));
  // Every line ends in CR LF.
  for (size_t at = readme.find('\n'); at != std::string::npos; at = readme.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(readme[at - 1], '\r');
  }
}

// Several items: one component copying each and saying its texts by their numbers (a shared
// text by the number it was first given); the readme lists them with their names.
TEST(ModFilesTest, ModOfSeveralItems) {
  // VNAMUL reuses @2 from VNRING and VNBELT reuses @6 from VNAMUL, and the script must say each
  // shared text by that same number. In the readme a name is put on one line: breaks and spaces
  // run together into one space and the ends are trimmed ("A\r\nlong\n name " gives "A long
  // name"), and an empty name shows as "(no name)".
  const ModDescription mod{"vnpack",
                           {{"VNRING", {1, 2, 3, 4}, "Ring of \u0106iri\u0107"},
                            {"VNAMUL", {5, 2, 6, 7}, "A\r\nlong\n name "},
                            {"VNBELT", {8, 9, 6, 10}, ""}},
                           "",
                           {"english"}};
  // With several items, the header comment and component give the count instead of a name, and
  // each item gets a COPY with its four SAY lines, in order.
  EXPECT_EQ(ModInstallerScript(mod),
            "// Installs 3 items with their texts. Written by Varnelle.\n"
            "BACKUP ~weidu_external/backup/vnpack~\n"
            "AUTHOR ~unknown~\n"
            "VERSION ~1~\n"
            "\n"
            "LANGUAGE ~English~ ~english~ ~vnpack/tra/english/setup.tra~\n"
            "\n"
            "BEGIN ~3 items with their texts~\n"
            "COPY ~vnpack/VNRING.ITM~ ~override~\n"
            "  SAY NAME1 @1\n"
            "  SAY NAME2 @2\n"
            "  SAY UNIDENTIFIED_DESC @3\n"
            "  SAY DESC @4\n"
            "COPY ~vnpack/VNAMUL.ITM~ ~override~\n"
            "  SAY NAME1 @5\n"
            "  SAY NAME2 @2\n"
            "  SAY UNIDENTIFIED_DESC @6\n"
            "  SAY DESC @7\n"
            "COPY ~vnpack/VNBELT.ITM~ ~override~\n"
            "  SAY NAME1 @8\n"
            "  SAY NAME2 @9\n"
            "  SAY UNIDENTIFIED_DESC @6\n"
            "  SAY DESC @10\n");
  const std::string readme = ModReadme(mod);
  EXPECT_THAT(readme, HasSubstr("This mod installs 3 items in the game's override folder"));
  EXPECT_THAT(readme, HasSubstr("The items, with their names:\r\n"
                                "  VNRING.ITM   Ring of \u0106iri\u0107\r\n"
                                "  VNAMUL.ITM   A long name\r\n"
                                "  VNBELT.ITM   (no name)\r\n"));
}

// A mod of an original game's texts carries them in UTF-8 too, which the installer loads in
// place of the code page's in an Enhanced Edition.
TEST(ModFilesTest, CodePageModLoadsUtf8TextsInAnEnhancedEdition) {
  // With utf8_for_enhanced_editions set, an ALWAYS block between VERSION and the LANGUAGE lines
  // loads the language's utf8/setup.tra in the games listed in GAME_IS.
  ModDescription mod{"vnsword", {{"VNSWORD"}}, "", {"french"}};
  mod.utf8_for_enhanced_editions = true;
  EXPECT_THAT(ModInstallerScript(mod),
              HasSubstr("VERSION ~1~\n"
                        "// The texts are in the code page of the game they were written in. An "
                        "Enhanced Edition's\n"
                        "// tables hold UTF-8: there the same texts in UTF-8 take their place.\n"
                        "ALWAYS\n"
                        "  ACTION_IF GAME_IS ~bgee bg2ee eet iwdee pstee~ THEN BEGIN\n"
                        "    LOAD_TRA ~vnsword/tra/%LANGUAGE%/utf8/setup.tra~\n"
                        "  END\n"
                        "END\n"
                        "\n"
                        "LANGUAGE ~French~ ~french~ ~vnsword/tra/french/setup.tra~\n"));
  // With the flag cleared, no ALWAYS block is written at all.
  mod.utf8_for_enhanced_editions = false;
  EXPECT_THAT(ModInstallerScript(mod), ::testing::Not(HasSubstr("ALWAYS")));
}

}  // namespace
}  // namespace varnelle
