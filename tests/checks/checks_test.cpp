// Help while writing: the tokens of a text, its words against a dictionary, the game's own words
// and the user's, the language of a game, and the checks of an item's texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "checks/language.h"
#include "checks/personal_words.h"
#include "checks/speller.h"
#include "checks/text_checks.h"
#include "checks/tokens.h"
#include "checks/words.h"
#include "items/item_refs.h"
#include "support/failure_walk.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"
#include "support/memory_fs.h"

namespace varnelle {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::TempFolder;
using testing::WriteFile;

// A dictionary of a few words, so that the tables below say exactly what is known.
class ListSpeller final : public Speller {
 public:
  explicit ListSpeller(std::set<std::string> words) : words_(std::move(words)) {}
  bool available() const override { return true; }
  std::string language() const override { return "en_US"; }
  // As a real dictionary, a word capitalised at the start of a sentence, or written in
  // capitals, is the word.
  bool Knows(std::string_view word) const override {
    std::string lower(word);
    if (!lower.empty() && lower[0] >= 'A' && lower[0] <= 'Z') lower[0] += 'a' - 'A';
    std::string all_lower(word);
    for (char& c : all_lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool capitals = std::none_of(word.begin(), word.end(), [](char c) {
      return std::islower(static_cast<unsigned char>(c));
    });
    return words_.contains(std::string(word)) || words_.contains(lower) ||
           (capitals && words_.contains(all_lower));
  }
  std::vector<std::string> Suggest(std::string_view) const override { return {}; }

 private:
  std::set<std::string> words_;
};

struct TokenCase {
  std::string text;
  // kind, text as written, byte offset, UTF-16 offset, what it becomes or the nearest known one
  struct Expected {
    TokenKind kind;
    std::string text;
    size_t byte_begin;
    size_t utf16_begin;
    std::string becomes_or_nearest;
  };
  std::vector<Expected> expected;
};

TEST(TokensTest, FindsKnownUnknownAndUnbalancedTokensWithTheirPlaces) {
  const std::vector<TokenCase> cases = {
      {"Hail, <CHARNAME>!", {{TokenKind::kKnown, "<CHARNAME>", 6, 6, "the main character's name"}}},
      {"No tokens at all.", {}},
      // A slip of the fingers names the token meant.
      {"Hail, <CHARNMAE>.", {{TokenKind::kUnknown, "<CHARNMAE>", 6, 6, "<CHARNAME>"}}},
      {"<charname>", {{TokenKind::kUnknown, "<charname>", 0, 0, "<CHARNAME>"}}},
      {"<MYMOD_TOKEN>", {{TokenKind::kUnknown, "<MYMOD_TOKEN>", 0, 0, ""}}},
      // Offsets in bytes and in UTF-16 units part after "é" (2 bytes, 1 unit) and an emoji (4
      // bytes, 2 units).
      {"\u00E9\U0001F600 <PRO_HESHE>",
       {{TokenKind::kKnown, "<PRO_HESHE>", 7, 4, "he or she, for the main character"}}},
      // Four bytes that look like a character beyond Unicode are four malformed ones, each
      // shown as a replacement character, as every other count of the program takes them.
      {"\xF5\xBB\x9E\x92<GABBER>",
       {{TokenKind::kKnown, "<GABBER>", 4, 4, "the name of the party member who is talking"}}},
      {"a < b", {{TokenKind::kUnbalanced, "<", 2, 2, ""}}},
      // The first "<" is closed by nothing before the second opens.
      {"<<GABBER>", {{TokenKind::kUnbalanced, "<", 0, 0, ""},
                     {TokenKind::kKnown, "<GABBER>", 1, 1,
                      "the name of the party member who is talking"}}},
      // A token never spans a line break.
      {"<CHAR\nNAME>", {{TokenKind::kUnbalanced, "<", 0, 0, ""}}},
      {"<PLAYER1> and <PLAYER7>",
       {{TokenKind::kKnown, "<PLAYER1>", 0, 0, "the name of the first party member"},
        {TokenKind::kUnknown, "<PLAYER7>", 14, 14, "<PLAYER1>"}}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<TokenFound> found = FindTokens(c.text);
    ASSERT_EQ(found.size(), c.expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].kind, c.expected[i].kind);
      EXPECT_EQ(found[i].text, c.expected[i].text);
      EXPECT_EQ(found[i].span.byte_begin, c.expected[i].byte_begin);
      EXPECT_EQ(found[i].span.byte_end, c.expected[i].byte_begin + c.expected[i].text.size());
      EXPECT_EQ(found[i].span.utf16_begin, c.expected[i].utf16_begin);
      EXPECT_EQ(found[i].span.utf16_end, c.expected[i].utf16_begin + c.expected[i].text.size());
      EXPECT_EQ(found[i].becomes_or_nearest, c.expected[i].becomes_or_nearest);
    }
  }
}

TEST(TokensTest, EveryKnownTokenIsFoundAsKnownAndSaysWhatItBecomes) {
  EXPECT_GE(KnownTokens().size(), 40u);
  for (const KnownToken& token : KnownTokens()) {
    SCOPED_TRACE(token.name);
    const auto found = FindTokens(std::string("x ") + token.name + " y");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, TokenKind::kKnown);
    EXPECT_FALSE(std::string(token.becomes).empty());
  }
  EXPECT_EQ(DescribeToken(FindTokens("<CHARNMAE>")[0]),
            "The game does not replace <CHARNMAE>: it shows it as typed, unless a mod defines "
            "it. Did you mean <CHARNAME>?");
  EXPECT_EQ(DescribeToken(FindTokens("<GABBER>")[0]),
            "The game shows the name of the party member who is talking here.");
}

TEST(WordsTest, SplitsWordsAroundTokensNumbersAndApostrophes) {
  std::vector<std::string> words;
  for (const WordFound& w :
       FindWords("Don't <CHARNAME>, the heroes' 2d6 +3 sword-arm \u00E9p\u00E9e, l\u2019\u00E2me."))
    words.push_back(w.word);
  EXPECT_THAT(words, ElementsAre("Don't", "the", "heroes", "sword", "arm", "\u00E9p\u00E9e",
                                 "l\u2019\u00E2me"));
  const auto placed = FindWords("\u00E9 word");
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[1].span.byte_begin, 3u);
  EXPECT_EQ(placed[1].span.utf16_begin, 2u);
  EXPECT_EQ(placed[1].span.utf16_end, 6u);
}

struct WordCase {
  std::string text;
  std::vector<std::string> unknown;
};

// Words known to the dictionary, unknown, the game's own and the user's; and no findings at all
// for a language without a dictionary.
TEST(CheckTextTest, FlagsOnlyWordsNoOneKnows) {
  const ListSpeller speller({"the", "sword", "of", "is", "sharp"});
  WordSet game;
  game.Add("Drizzt");
  game.Add("mithral");
  game.Add("Candlekeep");
  WordSet personal;
  personal.Add("Varnelle");
  CheckContext context;
  context.speller = &speller;
  context.game_words = &game;
  context.personal_words = &personal;
  const std::vector<WordCase> cases = {
      {"The sword is sharp.", {}},
      {"The swrod is sharp.", {"swrod"}},
      {"The sword of Drizzt is mithral.", {}},
      // The game's words as written, and capitalised or in capitals at the start of a sentence.
      {"Mithral. MITHRAL!", {}},
      {"drizzt", {"drizzt"}},
      {"Varnelle sword", {}},
      // Their possessives.
      {"Varnelle's sword of Drizzt\u2019s", {}},
      {"Swrod's sword", {"Swrod's"}},
      {"<CHARNAME> the sword", {}},
      // In capitals, as a dictionary takes capitals: the game's names capitalised, and their
      // possessives; a misspelling stays one.
      {"THE SWORD OF DRIZZT", {}},
      {"CANDLEKEEP'S SWORD", {}},
      {"CANDLEKEPE", {"CANDLEKEPE"}},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> unknown;
    for (const Finding& f : CheckText(c.text, context)) {
      EXPECT_EQ(f.kind, FindingKind::kUnknownWord);
      unknown.push_back(f.text);
    }
    EXPECT_EQ(unknown, c.unknown);
  }
  // A word the table has only in the texts being checked is theirs, not the game's: saved once,
  // a misspelling stays one.
  game.Add("swrod");
  WordSet checked;
  checked.AddWordsOf("The swrod");
  context.checked_words = &checked;
  EXPECT_EQ(CheckText("The swrod of Drizzt", context).size(), 1u);
  game.Add("swrod");  // and once elsewhere in the game
  EXPECT_TRUE(CheckText("The swrod of Drizzt", context).empty());

  const auto without = MakeNullSpeller();
  CheckContext no_dictionary;
  no_dictionary.speller = without.get();
  no_dictionary.game_words = &game;
  EXPECT_TRUE(CheckText("Teh swrod is shrap.", no_dictionary).empty());
}

TEST(CheckTextTest, FlagsTokensCharactersTheEncodingLacksAndLength) {
  CheckContext context;
  context.encoding = TextEncoding::Named("windows-1252");
  context.limit = 20;
  const auto findings = CheckText("\u00E9t\u00E9 \u0142 <CHARNMAE> < and more text", context);
  std::vector<std::pair<FindingKind, std::string>> got;
  for (const Finding& f : findings) got.emplace_back(f.kind, f.text);
  EXPECT_THAT(got, ElementsAre(std::pair(FindingKind::kTooLong, std::string()),
                               std::pair(FindingKind::kNotEncodable, std::string("\u0142")),
                               std::pair(FindingKind::kUnknownToken, std::string("<CHARNMAE>")),
                               std::pair(FindingKind::kUnbalancedToken, std::string("<"))));
  EXPECT_EQ(findings[0].message,
            "The text takes 32 bytes; the game shows nothing for a text over 20.");
  EXPECT_EQ(findings[1].message,
            "The game's encoding, windows-1252, has no \"\u0142\" (U+0142).");
  EXPECT_EQ(findings[1].span.byte_begin, 6u);
  EXPECT_EQ(findings[1].span.utf16_begin, 4u);
}

// A Japanese game's code page holds its characters in two bytes each: they are its own, and they
// count twice towards the limit.
TEST(CheckTextTest, ADoubleByteCodePageHoldsItsCharactersInTwoBytes) {
  CheckContext context;
  context.encoding = TextEncoding::Named("windows-932");
  context.limit = 4;
  const auto findings = CheckText("\u65E5\u672C\u00C9", context);  // 日本É
  std::vector<std::pair<FindingKind, std::string>> got;
  for (const Finding& f : findings) got.emplace_back(f.kind, f.text);
  EXPECT_THAT(got, ElementsAre(std::pair(FindingKind::kTooLong, std::string()),
                               std::pair(FindingKind::kNotEncodable, std::string("\u00C9"))));
  EXPECT_EQ(findings[0].message,
            "The text takes 5 bytes; the game shows nothing for a text over 4.");
  EXPECT_EQ(findings[1].span.byte_begin, 6u);
  EXPECT_EQ(findings[1].span.utf16_begin, 2u);
  context.limit = 3;
  EXPECT_THAT(CheckText("\u65E5\u672C", context), ElementsAre(::testing::Field(
                                                      &Finding::kind, FindingKind::kTooLong)));
  context.limit = 32767;
  EXPECT_THAT(CheckText("\u65E5\u672C <CHARNAME>", context), ::testing::IsEmpty());
}

TEST(CheckTextTest, ItemTextsMissingTooLongAndNotUtf8) {
  ItemTexts texts;
  texts[0].bytes = "Sword";
  texts[1].strref = -1;
  texts[1].missing = MissingText::kNotInTable;
  texts[1].why = "the item names no text (strref -1)";
  texts[2].strref = 900;
  texts[2].missing = MissingText::kNotInTable;
  texts[2].why = "strref 900 lies past the end of dialog.tlk";
  texts[3].bytes = "Bad \xC3 byte " + std::string(40, 'x');
  CheckContext context;
  context.encoding = TextEncoding::Utf8();
  context.limit = 40;
  const auto findings = CheckItemTexts(texts, context);
  std::vector<std::pair<int, FindingKind>> got;
  for (const Finding& f : findings) got.emplace_back(f.slot, f.kind);
  EXPECT_THAT(got, ElementsAre(std::pair(1, FindingKind::kMissingText),
                               std::pair(2, FindingKind::kMissingText),
                               std::pair(3, FindingKind::kNotEncodable),
                               std::pair(3, FindingKind::kTooLong)));
  EXPECT_EQ(findings[0].message, "The text is missing: the item names no text (strref -1).");
  EXPECT_EQ(findings[1].message,
            "The text is missing: strref 900 lies past the end of dialog.tlk.");
  EXPECT_EQ(findings[2].message,
            "The text is not valid UTF-8 at byte 4: the game shows nothing or garbage there.");
}

struct FindingCase {
  std::string text;
  int slot;           // the text's slot; -1 for a text on its own
  bool reads_colour;  // an Enhanced Edition's
  std::vector<std::pair<std::string, std::string>> found;  // each finding's code and text
};

// Each finding of the game's markup and of whitespace, and what is meant and never reported.
TEST(CheckTextTest, MarkupAndWhitespaceFindingsAndWhatIsMeant) {
  const std::vector<FindingCase> cases = {
      {"^RRed sword", -1, true, {{"unclosed-colour", "^R"}}},
      {"^RRed^- and ^GGreen", -1, true, {{"unclosed-colour", "^G"}}},
      {"^QOdd^-", -1, true, {{"unknown-colour", "^Q"}}},
      {"^0xFF00FFRed^-", -1, true, {{"unknown-colour", "^0xFF00FF"}}},
      {" Sword", -1, false, {{"leading-whitespace", " "}}},
      {"Sword ", -1, false, {{"trailing-whitespace", " "}}},
      {"A line \nand another", -1, false, {{"trailing-whitespace", " "}}},
      {"Sword\n", -1, false, {{"trailing-line-break", "\n"}}},
      {"A  sword", -1, false, {{"double-space", "  "}}},
      {"One\r\nTwo\nThree", -1, false, {{"mixed-line-endings", "\n"}}},
      {"Long\nSword", kNameUnidentified, false, {{"line-break-in-name", "\n"}}},
      {"Long\r\nSword", kNameIdentified, false, {{"line-break-in-name", "\r\n"}}},
      // A line break after a name is surplus, not the name's.
      {"Sword\n", kNameIdentified, false, {{"trailing-line-break", "\n"}}},
      // Not mistakes.
      {"^RRed^-", -1, true, {}},
      {"A ^0xFF0000FFred^- sword", -1, true, {}},
      {"^RRed", -1, false, {}},  // an original game shows it as typed
      {"One.\n\nTwo.", kDescIdentified, false, {}},
      {"Long\nSword", kDescUnidentified, false, {}},
      {"<CHARNAME> is here.", -1, true, {}},
      {"End.  Next.", -1, false, {}},
  };
  for (const FindingCase& c : cases) {
    SCOPED_TRACE(c.text);
    CheckContext context;
    context.reads_colour = c.reads_colour;
    const std::vector<Finding> findings =
        c.slot < 0 ? CheckText(c.text, context) : CheckTextBeingWritten(c.slot, c.text, context);
    std::vector<std::pair<std::string, std::string>> got;
    for (const Finding& f : findings) got.emplace_back(FindingKindName(f.kind), f.text);
    EXPECT_EQ(got, c.found);
  }
  CheckContext enhanced;
  enhanced.reads_colour = true;
  const auto unclosed = CheckTextBeingWritten(kDescIdentified, "A ^Rred sword", enhanced);
  ASSERT_EQ(unclosed.size(), 1u);
  EXPECT_EQ(unclosed[0].span.byte_begin, 2u);
  EXPECT_EQ(FindingLine(unclosed[0]),
            "identified description: This colour has no \"^-\" to end it: the game colours the "
            "rest of the text.");
  EXPECT_EQ(CheckText("^Q", enhanced)[0].message,
            "\"^Q\" is no colour the game knows: it knows ^1 to ^9, ^A to ^E, ^G, ^M, ^N, ^R, ^$, "
            "and ^0x with eight hexadecimal digits.");
  EXPECT_EQ(CheckText("Sword\n", {})[0].message,
            "The text ends with a line break, which the game shows as an empty line after it.");
  // The words of a coloured range are spelt as the game shows them, without their code.
  const ListSpeller speller({"red", "sword"});
  enhanced.speller = &speller;
  EXPECT_THAT(CheckText("^RRed^- ^0xFF0000FFsword^-", enhanced), ::testing::IsEmpty());
  CheckContext original;
  original.speller = &speller;
  ASSERT_EQ(CheckText("^RRed^-", original).size(), 1u);
  EXPECT_EQ(CheckText("^RRed^-", original)[0].text, "RRed");
}

// The codes of `check --json` stay what they are.
TEST(CheckTextTest, EveryKindHasItsOwnCode) {
  const std::vector<std::pair<FindingKind, std::string>> codes = {
      {FindingKind::kUnknownToken, "unknown-token"},
      {FindingKind::kUnbalancedToken, "unbalanced-token"},
      {FindingKind::kUnknownWord, "unknown-word"},
      {FindingKind::kTooLong, "too-long"},
      {FindingKind::kNotEncodable, "not-encodable"},
      {FindingKind::kMissingText, "missing-text"},
      {FindingKind::kUnclosedColour, "unclosed-colour"},
      {FindingKind::kUnknownColour, "unknown-colour"},
      {FindingKind::kLeadingWhitespace, "leading-whitespace"},
      {FindingKind::kTrailingWhitespace, "trailing-whitespace"},
      {FindingKind::kTrailingLineBreak, "trailing-line-break"},
      {FindingKind::kDoubleSpace, "double-space"},
      {FindingKind::kMixedLineEndings, "mixed-line-endings"},
      {FindingKind::kLineBreakInName, "line-break-in-name"},
  };
  for (const auto& [kind, code] : codes) EXPECT_EQ(FindingKindName(kind), code);
}

// An item's texts as the table stores them: line endings mixed in the stored bytes, a name over
// two lines, in their slots.
TEST(CheckTextTest, ItemTextsLineEndingsAndNames) {
  ItemTexts texts;
  texts[0].bytes = "Sword";
  texts[1].bytes = "Sword of\r\nAges";
  texts[2].bytes = "A sword.";
  texts[3].bytes = "It cuts.\r\nIt shines.\nIt sings.";
  CheckContext context;
  context.encoding = TextEncoding::Named("windows-1252");
  std::vector<std::pair<int, FindingKind>> got;
  for (const Finding& f : CheckItemTexts(texts, context)) got.emplace_back(f.slot, f.kind);
  EXPECT_THAT(got, ElementsAre(std::pair(1, FindingKind::kLineBreakInName),
                               std::pair(3, FindingKind::kMixedLineEndings)));
  // The stored bytes of a text shown with "\n" breaks.
  const auto mixed = MixedLineEndingsOf(3, texts[3].bytes);
  ASSERT_TRUE(mixed.has_value());
  EXPECT_EQ(FindingLine(*mixed), "identified description: The text ends some lines with CR LF "
                                 "and others with LF alone; keep to one kind.");
  EXPECT_FALSE(MixedLineEndingsOf(1, texts[1].bytes).has_value());
  EXPECT_FALSE(MixedLineEndingsOf(1, "One\nTwo").has_value());
}

// What a window shows of the texts being written: a text not written is missing, any other is
// checked in its slot; the count and the lines of the list, and the sentences of the spelling.
TEST(CheckTextTest, TextsBeingWrittenTheirCountLinesAndSentences) {
  const ListSpeller speller({"A", "ring"});
  CheckContext context;
  context.speller = &speller;
  context.encoding = TextEncoding::Named("windows-1252");
  EXPECT_TRUE(CheckTextBeingWritten(0, std::string("A ring"), context).empty());
  const auto missing = CheckTextBeingWritten(3, std::nullopt, context);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].kind, FindingKind::kMissingText);
  EXPECT_EQ(missing[0].slot, 3);
  EXPECT_EQ(FindingLine(missing[0]), "identified description: The text is missing.");
  const auto written = CheckTextBeingWritten(1, std::string("A swrod \u2192"), context);
  std::vector<std::pair<int, FindingKind>> got;
  for (const Finding& f : written) got.emplace_back(f.slot, f.kind);
  EXPECT_THAT(got, ElementsAre(std::pair(1, FindingKind::kUnknownWord),
                               std::pair(1, FindingKind::kNotEncodable)));
  EXPECT_EQ(FindingLine(written[0]), "identified name: \"swrod\" is not in the en_US dictionary.");

  EXPECT_EQ(FindingsCount(0), "No findings");
  EXPECT_EQ(FindingsCount(1), "1 finding");
  EXPECT_EQ(FindingsCount(12), "12 findings");
  EXPECT_EQ(UnknownWordSentence("swrod", "English"), "\"swrod\" is not in the English dictionary.");
  EXPECT_EQ(NoDictionarySentence(LanguageOfLocale("fr_FR")),
            "No French dictionary is installed: spelling is not checked.");
  EXPECT_EQ(NoDictionarySentence(TextLanguage{}),
            "No dictionary is installed: spelling is not checked.");
  EXPECT_EQ(GameWordsUnknownSentence("underlined", "dialog.tlk is damaged"),
            "The game's own words are not known, so some may be underlined: dialog.tlk is "
            "damaged");
}

// The real dictionaries: English and French (UTF-8) and Polish (ISO-8859-2, spoken to through a
// conversion).
TEST(SpellerTest, HunspellDictionariesOfTheGamesLanguages) {
  if (!HunspellBuiltIn()) GTEST_SKIP() << "this build has no Hunspell";
  FileSystem& fs = RealFileSystem();
  const auto folders = DictionaryFoldersFromEnvironment();
  const auto english = OpenSpeller(fs, {"en_US", "en"}, folders);
  if (!english->available()) GTEST_SKIP() << "no English dictionary (scripts/setup.sh installs it)";
  EXPECT_EQ(english->language(), "en_US");
  EXPECT_TRUE(english->Knows("sword"));
  EXPECT_TRUE(english->Knows("Sword"));
  // A heading in capitals is checked as the word.
  EXPECT_TRUE(english->Knows("STATISTICS"));
  EXPECT_FALSE(english->Knows("STATISITCS"));
  EXPECT_FALSE(english->Knows("swrod"));
  EXPECT_THAT(english->Suggest("swrod"), ::testing::Contains("sword"));
  const auto french = OpenSpeller(fs, LanguageOfLocale("fr_FR").dictionaries, folders);
  ASSERT_TRUE(french->available());
  EXPECT_TRUE(french->Knows("\u00E9p\u00E9e"));
  EXPECT_FALSE(french->Knows("\u00E9pp\u00E9e"));
  const auto polish = OpenSpeller(fs, LanguageOfLocale("pl").dictionaries, folders);
  ASSERT_TRUE(polish->available());
  EXPECT_EQ(polish->language(), "pl_PL");
  EXPECT_TRUE(polish->Knows("mi\u0119kki"));
  EXPECT_FALSE(polish->Knows("mi\u0119kkki"));
  EXPECT_THAT(polish->Suggest("mi\u0119kkki"), ::testing::Contains("mi\u0119kki"));
  // No such dictionary: the speller that knows every word.
  const auto none = OpenSpeller(fs, {"xx_XX"}, folders);
  EXPECT_FALSE(none->available());
  EXPECT_TRUE(none->Knows("qwzx"));
}

TEST(LanguageTest, TheGamesLanguageFromItsFolderOrCodePageAndTheUsersLocale) {
  struct Case {
    bool enhanced;
    std::string locale;    // an Enhanced Edition's language folder
    std::string encoding;  // an original game's code page
    std::string user;
    std::string code;
    std::string name;
    std::vector<std::string> dictionaries;
  };
  const std::vector<Case> cases = {
      {true, "fr_FR", "UTF-8", "en_US.UTF-8", "fr_FR", "French", {"fr_FR", "fr"}},
      {true, "de_DE", "UTF-8", "", "de_DE", "German", {"de_DE", "de"}},
      {true, "pt_BR", "UTF-8", "", "pt_BR", "Portuguese", {"pt_BR", "pt"}},
      {true, "es_MX", "UTF-8", "", "es_MX", "Spanish", {"es_MX", "es_ES", "es"}},
      // An original game in the user's code page is in the user's language...
      {false, "", "windows-1250", "pl_PL.UTF-8", "pl_PL", "Polish", {"pl_PL", "pl"}},
      {false, "", "windows-1252", "de_AT.UTF-8", "de_AT", "German", {"de_AT", "de_DE", "de"}},
      // ... and otherwise in its code page's main language.
      {false, "", "windows-1251", "en_US.UTF-8", "ru_RU", "Russian", {"ru_RU", "ru"}},
      {false, "", "windows-1252", "C", "en_US", "English", {"en_US", "en"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + c.encoding + " " + c.user);
    GameLayout layout;
    layout.enhanced_edition = c.enhanced;
    layout.locale = c.locale;
    layout.encoding = c.encoding;
    const TextLanguage language = LanguageOfGame(layout, c.user);
    EXPECT_EQ(language.code, c.code);
    EXPECT_EQ(language.name, c.name);
    EXPECT_EQ(language.dictionaries, c.dictionaries);
  }
}

TEST(GameWordsTest, ReadsEveryWordOfTheTableInItsEncoding) {
  TempFolder game;
  // "\xE9" is é in windows-1252.
  WriteFile(game / "dialog.tlk",
            MakeDialogue({"Drizzt Do'Urden", "", "Sun\xE9 blade of <CHARNAME>", "Drizzt again"}));
  auto words =
      ReadGameWords(RealFileSystem(), (game / "dialog.tlk").string(),
                    *TextEncoding::Named("windows-1252"));
  ASSERT_TRUE(words.ok()) << words.message();
  EXPECT_EQ(words->size(), 6u);  // Drizzt, Do'Urden, Suné, blade, of, again
  EXPECT_TRUE(words->Contains("Drizzt"));
  EXPECT_TRUE(words->Contains("Do'Urden"));
  EXPECT_TRUE(words->Contains("Sun\u00E9"));
  EXPECT_FALSE(words->Contains("CHARNAME"));
  EXPECT_GT(words->MemoryBytes(), 0u);

  auto none = ReadGameWords(RealFileSystem(), (game / "missing.tlk").string(),
                            TextEncoding::Utf8());
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none->size(), 0u);
  WriteFile(game / "damaged.tlk", "TLK V1  \0\0");
  EXPECT_FALSE(ReadGameWords(RealFileSystem(), (game / "damaged.tlk").string(),
                             TextEncoding::Utf8())
                   .ok());
}

// Another program puts a table of other strings at the path while the words are read: the words
// are all of the table opened first, none of the other and no piece of either.
TEST(GameWordsTest, ATableReplacedWhileItIsReadGivesTheWordsOfTheOneOpened) {
  struct ReplacedAfterOpen : testing::MemoryFileSystem {
    Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& path) override {
      auto file = MemoryFileSystem::OpenForReading(path);
      files[path] = replacement;
      return file;
    }
    std::string replacement;
  } fs;
  fs.files["dialog.tlk"] = MakeDialogue({"Drizzt walks", "Minsc shouts"});
  fs.replacement = MakeDialogue({"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", "qqqqqqqqqq qqqqqqqqqqqqqqq"});
  auto words = ReadGameWords(fs, "dialog.tlk", TextEncoding::Utf8());
  ASSERT_TRUE(words.ok()) << words.message();
  EXPECT_EQ(words->size(), 4u);
  for (const char* word : {"Drizzt", "walks", "Minsc", "shouts"}) {
    EXPECT_TRUE(words->Contains(word)) << word;
  }
}

TEST(GameWordsTest, AReadAskedToStopEndsWithAnError) {
  TempFolder game;
  WriteFile(game / "dialog.tlk", MakeDialogue({"Drizzt walks"}));
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(ReadGameWords(RealFileSystem(), (game / "dialog.tlk").string(),
                             TextEncoding::Utf8(), stop.get_token())
                   .ok());
}

TEST(PersonalWordsTest, AddedWordsAreKeptPerLanguageBesideTheSettings) {
  TempFolder home;
  const std::string folder = (home / "Varnelle").string();
  {
    PersonalWords words(folder, "fr_FR");
    ASSERT_TRUE(words.Load(RealFileSystem()).ok());
    EXPECT_EQ(words.words().size(), 0u);
    ASSERT_TRUE(words.Add(RealFileSystem(), "Varnelle").ok());
    ASSERT_TRUE(words.Add(RealFileSystem(), "Sun\u00E9").ok());
    ASSERT_TRUE(words.Add(RealFileSystem(), "Varnelle").ok());
  }
  EXPECT_EQ(testing::ReadFile(home / "Varnelle/words-fr_FR.txt"), "Varnelle\nSun\u00E9\n");
  PersonalWords again(folder, "fr_FR");
  ASSERT_TRUE(again.Load(RealFileSystem()).ok());
  EXPECT_TRUE(again.words().Contains("Sun\u00E9"));
  PersonalWords other(folder, "de_DE");
  ASSERT_TRUE(other.Load(RealFileSystem()).ok());
  EXPECT_FALSE(other.words().Contains("Varnelle"));
}

// A failure at any step of keeping a word leaves the old list or the new one, and the word is
// taken for the run either way.
TEST(PersonalWordsTest, AFailureAtEveryStepLeavesTheOldListOrTheNew) {
  TempFolder home;
  const std::string folder = (home / "Varnelle").string();
  const int rounds = testing::FailEachOperationInTurn(40, [&](testing::FaultFileSystem& fs) {
    std::filesystem::remove_all(home / "Varnelle");
    std::filesystem::create_directory(home / "Varnelle");
    WriteFile(home / "Varnelle/words-en_US.txt", "Drizzt\n");
    PersonalWords words(folder, "en_US");
    ASSERT_TRUE(words.Load(RealFileSystem()).ok());
    const Status st = words.Add(fs, "Varnelle");
    EXPECT_TRUE(words.words().Contains("Varnelle"));
    const std::string now = testing::ReadFile(home / "Varnelle/words-en_US.txt");
    if (st.ok()) {
      EXPECT_EQ(now, "Drizzt\nVarnelle\n");
    } else {
      EXPECT_THAT(st.message(), HasSubstr("The word is taken for now but not kept"));
      EXPECT_TRUE(now == "Drizzt\n" || now == "Drizzt\nVarnelle\n") << now;
    }
    EXPECT_THAT(testing::FolderContents(home / "Varnelle"),
                ElementsAre(::testing::Key("words-en_US.txt")));
  });
  EXPECT_GT(rounds, 1);
}

// A list saved by a Windows editor is read whatever its encoding: a UTF-8 byte-order mark is no
// part of the first word, and UTF-16, with its mark or without, gives the same words. A word
// added keeps the list in its encoding; a list that cannot be read is never written over.
TEST(PersonalWordsTest, ListsWithAByteOrderMarkOrInUtf16AreReadAndKeptInTheirEncoding) {
  auto utf16 = [](std::u16string_view text, bool big_endian) {
    std::string bytes;
    for (char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      bytes += big_endian ? high : low;
      bytes += big_endian ? low : high;
    }
    return bytes;
  };
  const std::u16string written = u"Drizzt\r\nSun\u00E9\r\n\U0001D4D0rtemis\r\n";
  const std::u16string added = written + u"Varnelle\n";
  const std::string utf8_words = "Drizzt\r\nSun\xC3\xA9\r\n\xF0\x9D\x93\x90rtemis\r\n";
  struct Case {
    const char* what;
    std::string file;
    std::string after_add;
  } cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8_words,
       "\xEF\xBB\xBF" + utf8_words + "Varnelle\n"},
      {"UTF-16LE with its mark", "\xFF\xFE" + utf16(written, false),
       "\xFF\xFE" + utf16(added, false)},
      {"UTF-16BE with its mark", "\xFE\xFF" + utf16(written, true),
       "\xFE\xFF" + utf16(added, true)},
      {"UTF-16LE without a mark", utf16(written, false), utf16(added, false)},
  };
  TempFolder home;
  const std::string folder = (home / "Varnelle").string();
  std::filesystem::create_directory(home / "Varnelle");
  const auto list = home / "Varnelle/words-fr_FR.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(list, c.file);
    PersonalWords words(folder, "fr_FR");
    ASSERT_TRUE(words.Load(RealFileSystem()).ok());
    EXPECT_EQ(words.words().size(), 3u);
    for (const char* word : {"Drizzt", "Sun\xC3\xA9", "\xF0\x9D\x93\x90rtemis"}) {
      EXPECT_TRUE(words.words().Contains(word)) << word;
    }
    ASSERT_TRUE(words.Add(RealFileSystem(), "Varnelle").ok());
    EXPECT_EQ(testing::ReadFile(list), c.after_add);
  }

  // Half of a surrogate pair at the start of the second line.
  const std::string broken = "\xFF\xFE" + utf16(u"Drizzt\n", false) + std::string("\x00\xD8", 2);
  WriteFile(list, broken);
  PersonalWords words(folder, "fr_FR");
  EXPECT_EQ(words.Load(RealFileSystem()).message(),
            "words-fr_FR.txt is not readable as UTF-16 text (a broken character at byte 16)");
  EXPECT_EQ(words.Add(RealFileSystem(), "Varnelle").message(),
            "The word is taken for now but not kept: words-fr_FR.txt is not readable as UTF-16 "
            "text (a broken character at byte 16), so it is left as it is.");
  EXPECT_TRUE(words.words().Contains("Varnelle"));
  EXPECT_EQ(testing::ReadFile(list), broken);
}

}  // namespace
}  // namespace varnelle
