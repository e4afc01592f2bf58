/*
 * Drives ParseCommandLine with word lists as a shell would pass them. It uses two tables. One
 * holds accepted command lines, each with a check run on the Invocation it yields. The other holds
 * refused ones, each with the start of the message expected. The accepted cases cover options
 * before the verb and after its operands, both the --name=value and --name value forms, the "--"
 * stop, repeated --language, and --version or --help standing in for any verb. The refused cases
 * name each misuse: unknown words, missing or extra operands, options of another verb, repeats and
 * values that fail a check.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <functional>

namespace varnelle::cli {
namespace {

using Args = std::vector<std::string>;

TEST(ParseCommandLine, SortsGoodCommandLines) {
  struct Case {
    Args args;
    // Each check tests only the fields it names and leaves the rest unchecked; the second case,
    // for one, looks at encoding alone. It runs only after ok() is asserted, so it may read the
    // Invocation directly.
    std::function<void(const Invocation&)> check;
  } cases[] = {
      {{"show", "SW1H01"},
       [](const Invocation& i) {
         EXPECT_EQ(i.verb, Verb::kShow);
         EXPECT_EQ(i.item, "SW1H01");
         // With no --json and no --game given, neither field tests true.
         EXPECT_FALSE(i.json);
         EXPECT_FALSE(i.game);
       }},
      {{"--encoding", "windows-31j", "show", "x"},
       [](const Invocation& i) { EXPECT_EQ(i.encoding, "windows-31j"); }},
      {{"--game", "/games/bg", "--encoding=UTF-8", "show", "x.itm", "--json"},
       [](const Invocation& i) {
         // Options before the verb and after its operands land in the same Invocation: --game
         // comes first here and --json last.
         EXPECT_EQ(i.game, "/games/bg");
         // --encoding=UTF-8 fills the same field that --encoding windows-31j filled in the case
         // before, so both value forms are read.
         EXPECT_EQ(i.encoding, "UTF-8");
         EXPECT_TRUE(i.json);
       }},
      {{"set", "RING", "--identified-name", "Ring of Fire", "--unidentified-description=@-"},
       [](const Invocation& i) {
         EXPECT_EQ(i.verb, Verb::kSet);
         // texts is indexed by slot. --identified-name fills 1 and --unidentified-description
         // fills 2, and a slot not given stays nullopt, so an absent text differs from an empty
         // one (next case). "@-" is kept as the value itself; nothing is read from standard input
         // here.
         EXPECT_EQ(i.texts[0], std::nullopt);
         EXPECT_EQ(i.texts[1], "Ring of Fire");
         EXPECT_EQ(i.texts[2], "@-");
         EXPECT_EQ(i.texts[3], std::nullopt);
       }},
      {{"set", "RING", "--identified-name", ""},  // an empty text is a text
       [](const Invocation& i) { EXPECT_EQ(i.texts[1], ""); }},
      {{"set", "RING", "--identified-name", " Ring ", "--tidy"},
       [](const Invocation& i) {
         EXPECT_TRUE(i.tidy);
         EXPECT_EQ(i.texts[1], " Ring ");  // tidied when it is read, as @FILE's texts are
       }},
      {{"set", "--identified-name=x", "--", "--odd-name.itm"},
       [](const Invocation& i) {
         EXPECT_EQ(i.item, "--odd-name.itm");  // after "--" every word is a word
         // --identified-name=x is still an option because it comes before the "--".
         EXPECT_EQ(i.texts[1], "x");
       }},
      {{"export", "RING", "out/RING.KPX"},
       [](const Invocation& i) {
         EXPECT_EQ(i.verb, Verb::kExport);
         EXPECT_EQ(i.output, "out/RING.KPX");
       }},
      {{"export-mod", "RING", "mods", "--language", "fr_FR", "--mod-name=ring", "--language=en_US"},
       [](const Invocation& i) {
         EXPECT_EQ(i.verb, Verb::kExportMod);
         EXPECT_EQ(i.items, (std::vector<std::string>{"RING"}));
         EXPECT_EQ(i.output, "mods");
         EXPECT_EQ(i.mod_name, "ring");
         // A repeated --language keeps every value in the order given, fr_FR then en_US, while
         // --mod-name given once is simply set.
         EXPECT_EQ(i.languages, (std::vector<std::string>{"fr_FR", "en_US"}));
         // Options not given stay at their defaults: false, or no value for author.
         EXPECT_FALSE(i.replace);
         EXPECT_FALSE(i.author.has_value());
         EXPECT_FALSE(i.strict);
       }},
      {{"export-mod", "RING", "./BELT.ITM", "AMUL", "mods", "--mod-name", "pack", "--author",
        "Ann ~B~", "--strict"},
       [](const Invocation& i) {
         // Every operand but the last is an item, kept in order with paths as they are; the last
         // is the output folder.
         EXPECT_EQ(i.items, (std::vector<std::string>{"RING", "./BELT.ITM", "AMUL"}));
         EXPECT_EQ(i.output, "mods");
         EXPECT_EQ(i.author, "Ann ~B~");
         EXPECT_TRUE(i.strict);
       }},
      {{"export-mod", "--replace", "RING", "mods"},
       [](const Invocation& i) {
         // --replace may come before the operands. A single item needs no --mod-name; the refusals
         // show that more than one item does.
         EXPECT_TRUE(i.replace);
         EXPECT_FALSE(i.mod_name.has_value());
         EXPECT_TRUE(i.languages.empty());
       }},
      {{"import", "--save", "RING.KPX"},
       [](const Invocation& i) {
         EXPECT_EQ(i.verb, Verb::kImport);
         EXPECT_EQ(i.package, "RING.KPX");
         EXPECT_TRUE(i.save);
       }},
      {{"import", "VNHELM (1).KPX", "--as", "VNHELM2", "--package-encoding=cp1251"},
       [](const Invocation& i) {
         // The package name may hold a space and parentheses; only the --as value is checked as an
         // item name, as the refusals show.
         EXPECT_EQ(i.package, "VNHELM (1).KPX");
         EXPECT_EQ(i.item_name, "VNHELM2");
         EXPECT_EQ(i.package_encoding, "cp1251");
       }},
      {{"import", "RING.KPX"},
       [](const Invocation& i) {
         // Without --as or --package-encoding, both fields stay nullopt rather than empty.
         EXPECT_EQ(i.item_name, std::nullopt);
         EXPECT_EQ(i.package_encoding, std::nullopt);
       }},
      {{"string", "0", "1234", "-1", "--json"},
       [](const Invocation& i) {
         // Strrefs are read as signed numbers in the order given. "-1" is taken as a value, not as
         // an option.
         EXPECT_EQ(i.strrefs, (std::vector<int64_t>{0, 1234, -1}));
         EXPECT_TRUE(i.json);
       }},
      {{"history", "--json"},
       [](const Invocation& i) {
         EXPECT_EQ(i.verb, Verb::kHistory);
         // history's ITEM may be left out, which leaves item empty.
         EXPECT_EQ(i.item, "");
         EXPECT_TRUE(i.json);
       }},
      {{"history", "SW1H01"},
       [](const Invocation& i) {
         EXPECT_EQ(i.item, "SW1H01");
         EXPECT_FALSE(i.json);
       }},
      {{"--version"}, [](const Invocation& i) { EXPECT_EQ(i.verb, Verb::kVersion); }},
      {{"show", "x", "--help"}, [](const Invocation& i) { EXPECT_EQ(i.verb, Verb::kHelp); }},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    // The trace names the whole command line, its words joined by spaces, so a failing check shows
    // which case it came from.
    SCOPED_TRACE(shown);
    auto inv = ParseCommandLine(c.args);
    // A refused line stops the test here with the parser's message, before check could run on an
    // Invocation that does not exist.
    ASSERT_TRUE(inv.ok()) << inv.message();
    c.check(*inv);
  }
}

// Each refusal is matched by prefix, so a message may add detail after the expected words. The
// latin1 case, for one, checks only the opening of the code-page message.
TEST(ParseCommandLine, RefusesMistakesSayingWhich) {
  const std::pair<Args, const char*> cases[] = {
      {{}, "no command given"},
      {{"shwo", "x"}, "unknown command \"shwo\""},
      {{"show"}, "show needs an ITEM"},
      {{"show", "a", "b"}, "show takes no more than an ITEM"},
      {{"export", "a"}, "export needs an ITEM and an OUT.KPX"},
      {{"import"}, "import needs a PACKAGE.KPX"},
      {{"export-mod", "RING"}, "export-mod needs an ITEM (or --changed) and a FOLDER"},
      {{"export", "a", "b", "--mod-name", "x"}, "--mod-name, --author and --strict go with export-mod"},
      {{"show", "a", "--strict"}, "--mod-name, --author and --strict go with export-mod"},
      {{"show", "a", "--replace"}, "--replace goes with export-mod and import"},
      {{"export-mod", "a", "b", "mods"},
       "export-mod needs --mod-name NAME for a mod of more than one item"},
      {{"export-mod", "--changed", "mods"},
       "export-mod needs --mod-name NAME for a mod of more than one item"},
      {{"show", "a", "--changed"}, "--changed goes with export-mod"},
      {{"show", "a", "--language", "en_US", "--language", "fr_FR"}, "--language is given twice"},
      {{"export-mod", "a", "b", "--mod-name", "x", "--mod-name", "y"}, "--mod-name is given twice"},
      {{"string"}, "string needs at least one STRREF"},
      {{"string", "12x"}, "\"12x\" is not a strref (a whole number)"},
      {{"string", "99999999999999999999"}, "\"99999999999999999999\" is not a strref"},
      {{"set", "RING"}, "set needs at least one of --unidentified-name"},
      {{"show", "RING", "--identified-name", "x"}, "texts are given only to set"},
      {{"export", "a", "b", "--json"}, "--json goes with show, string, check and history"},
      {{"history", "a", "b"}, "history takes no more than an ITEM"},
      {{"show", "a", "--save"}, "--save goes with import"},
      {{"check", "a", "--tidy"}, "--tidy goes with set"},
      {{"set", "a", "--identified-name", "x", "--tidy=yes"}, "--tidy takes no value"},
      {{"show", "a", "--game"}, "--game needs a value"},
      {{"show", "a", "--json=yes"}, "--json takes no value"},
      {{"show", "a", "--colour"}, "unknown option --colour"},
      {{"--game", "a", "--game", "b", "show", "x"}, "--game is given twice"},
      {{"show", "x", "--encoding", "klingon"}, "the encoding klingon is not one Varnelle knows"},
      {{"set", "x", "--identified-name=@-", "--unidentified-description", "@-"},
       "@- (standard input) is given for two texts"},
      {{"import", "A.KPX", "--as", "A B"}, "\"A B\" is not an item name: it holds a space"},
      {{"import", "A.KPX", "--as", "PRN"}, "\"PRN\" is not an item name: Windows keeps PRN"},
      {{"import", "A.KPX", "--as="}, "\"\" is not an item name: it is empty"},
      {{"show", "a", "--as", "B"}, "--as goes with import"},
      {{"import", "A.KPX", "--package-encoding", "UTF-8"},
       "--package-encoding names a code page (windows-1250 ... windows-1258, windows-874), not "
       "\"UTF-8\""},
      {{"import", "A.KPX", "--package-encoding", "latin1"}, "--package-encoding names a code page"},
      {{"show", "a", "--package-encoding", "cp1252"}, "--package-encoding goes with import"},
  };
  for (const auto& [args, message] : cases) {
    auto inv = ParseCommandLine(args);
    // ASSERT ends the whole test at the first line the parser accepts.
    ASSERT_FALSE(inv.ok()) << message;
    // rfind anchored at position 0 can only match there, so a result of 0 means the message starts
    // with the expected text.
    EXPECT_EQ(inv.message().rfind(message, 0), 0u) << inv.message();
  }
}

}  // namespace
}  // namespace varnelle::cli
