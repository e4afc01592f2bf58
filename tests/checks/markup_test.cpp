// The game's markup: the pieces a game reads in a text (tokens, line breaks, the Enhanced
// Editions' colour ranges), the text laid out as the game shows it, and the whitespace a text
// has in surplus with the tidy text without it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "checks/game_text.h"
#include "checks/markup.h"
#include "checks/whitespace.h"

namespace varnelle {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Typed(std::string_view text, const TextSpan& span) {
  return std::string(text.substr(span.byte_begin, span.byte_end - span.byte_begin));
}

const char* KindName(MarkupKind kind) {
  switch (kind) {
    case MarkupKind::kText: return "text";
    case MarkupKind::kToken: return "token";
    case MarkupKind::kUnknownToken: return "unknown-token";
    case MarkupKind::kColourStart: return "start";
    case MarkupKind::kColourEnd: return "end";
    case MarkupKind::kUnknownColour: return "unknown-colour";
    case MarkupKind::kLineBreak: return "break";
  }
  return "";
}

struct MarkupCase {
  std::string text;
  bool reads_colour;
  std::vector<std::string> pieces;  // "kind:typed"
};

// Every byte of the text is in one piece, in order; colour codes are read in an Enhanced
// Edition only.
TEST(MarkupTest, ReadsTokensLineBreaksAndColourCodes) {
  const std::vector<MarkupCase> cases = {
      {"Plain words.", true, {"text:Plain words."}},
      {"^RRed^- plain", true, {"start:^R", "text:Red", "end:^-", "text: plain"}},
      // An original game reads no colour: the codes are characters.
      {"^RRed^- plain", false, {"text:^RRed^- plain"}},
      {"^0xFF0000FFred^-", true, {"start:^0xFF0000FF", "text:red", "end:^-"}},
      {"^$Gold ^NNote", true, {"start:^$", "text:Gold ", "start:^N", "text:Note"}},
      // A letter the game has no colour for, and a long code cut short.
      {"^QOdd ^0x12Gx", true, {"unknown-colour:^Q", "text:Odd ", "unknown-colour:^0x12",
                               "text:Gx"}},
      // A "^" before no letter is a character; so is one at the end.
      {"2 ^ 3 ^", true, {"text:2 ^ 3 ^"}},
      {"Hail <CHARNAME>,\r\nand <FOO> < bar\rend\n", true,
       {"text:Hail ", "token:<CHARNAME>", "text:,", "break:\r\n", "text:and ",
        "unknown-token:<FOO>", "text: ", "unknown-token:<", "text: bar", "break:\r", "text:end",
        "break:\n"}},
      // A token right after a "^" stays a token.
      {"^<CHARNAME>", true, {"text:^", "token:<CHARNAME>"}},
      {"^0x<CHARNAME>", true, {"unknown-colour:^0x", "token:<CHARNAME>"}},
      {"", true, {}},
  };
  for (const MarkupCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got;
    size_t end = 0;
    for (const MarkupPiece& piece : ReadMarkup(c.text, c.reads_colour)) {
      EXPECT_EQ(piece.span.byte_begin, end);
      end = piece.span.byte_end;
      got.push_back(std::string(KindName(piece.kind)) + ":" + Typed(c.text, piece.span));
      EXPECT_EQ(piece.kind == MarkupKind::kToken, piece.token != nullptr);
    }
    EXPECT_EQ(end, c.text.size());
    EXPECT_EQ(got, c.pieces);
  }
}

// The long form is 0xAABBGGRR: red last.
TEST(MarkupTest, TheLongFormIsAlphaBlueGreenRed) {
  const struct {
    std::string code;
    Colour colour;
  } cases[] = {
      {"^0xFF0000FF", {0xFF, 0x00, 0x00, 0xFF}},
      {"^0xFFFF0000", {0x00, 0x00, 0xFF, 0xFF}},
      {"^0x80002A9c", {0x9C, 0x2A, 0x00, 0x80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const auto pieces = ReadMarkup(c.code + "x", true);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].kind, MarkupKind::kColourStart);
    EXPECT_EQ(pieces[0].colour, c.colour);
  }
  // The letters' colours: red is red, and every letter has one.
  EXPECT_EQ(ReadMarkup("^R", true)[0].colour.red, 0xFF);
  EXPECT_EQ(ColourLetters().size(), 19u);
  // Places in UTF-16 units too, after characters of two bytes and of four.
  const auto placed = ReadMarkup("\u00E9\U0001F600^Gx", true);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[1].span.byte_begin, 6u);
  EXPECT_EQ(placed[1].span.utf16_begin, 3u);
  EXPECT_EQ(placed[1].span.utf16_end, 5u);
}

TEST(GameTextTest, TokensBecomeWhatTheyAreForTheSampleCharacter) {
  SampleCharacter him;
  him.name = "Korin";
  him.class_name = "Paladin";
  SampleCharacter her = him;
  her.gender = Gender::kFemale;
  const std::string text =
      "<CHARNAME> the <PRO_CLASS>: <PRO_HESHE> <HIMHER> <PRO_HISHER> <PRO_SIRMAAM> "
      "<PRO_LADYLORD> <PRO_RACE><TM>";
  auto shown = [&](const SampleCharacter& who) {
    std::string all;
    for (const GameTextRun& run : LayOutGameText(text, who, GameTextStyle{false, {10000, 10, ""}}))
      all += run.text;
    return all;
  };
  EXPECT_EQ(shown(him), "Korin the Paladin: he him his sir lord Human\u2122");
  EXPECT_EQ(shown(her), "Korin the Paladin: she her her madam lady Human\u2122");
  // Every token the games know becomes something.
  for (const KnownToken& token : KnownTokens()) {
    SCOPED_TRACE(token.name);
    EXPECT_FALSE(SampleOf(token, him).empty());
    EXPECT_FALSE(SampleOf(token, her).empty());
  }
}

struct RunExpected {
  RunKind kind;
  std::string text;
  std::optional<Colour> colour;
};

std::vector<RunExpected> Runs(std::string_view text, const GameTextStyle& style) {
  std::vector<RunExpected> runs;
  for (const GameTextRun& run : LayOutGameText(text, SampleCharacter{}, style)) {
    runs.push_back({run.kind, run.text, run.colour});
  }
  return runs;
}

MATCHER_P3(IsRun, kind, text, colour, "") {
  return arg.kind == kind && arg.text == text && arg.colour == colour;
}

// Colours apply in an Enhanced Edition from their code to "^-", tokens inside them too; what the
// game does not know is shown as typed and marked. An original game shows the codes as typed.
TEST(GameTextTest, RunsCarryTheColoursAndMarkWhatTheGameDoesNotKnow) {
  const std::string text = "A ^Rred <CHARNAME>^- and <CHARNMAE> ^Qodd";
  const Colour red = ReadMarkup("^R", true)[0].colour;
  const GameTextStyle wide{true, {10000, 10, ""}};
  EXPECT_THAT(Runs(text, wide),
              ElementsAre(IsRun(RunKind::kText, "A ", std::nullopt),
                          IsRun(RunKind::kText, "red ", red),
                          IsRun(RunKind::kToken, "Aerin", red),
                          IsRun(RunKind::kText, " and ", std::nullopt),
                          IsRun(RunKind::kUnknown, "<CHARNMAE>", std::nullopt),
                          IsRun(RunKind::kText, " ", std::nullopt),
                          IsRun(RunKind::kUnknown, "^Q", std::nullopt),
                          IsRun(RunKind::kText, "odd", std::nullopt)));
  GameTextStyle original = wide;
  original.reads_colour = false;
  EXPECT_THAT(Runs("^Rred^-", original),
              ElementsAre(IsRun(RunKind::kText, "^Rred^-", std::nullopt)));
  GameLayout layout;
  EXPECT_FALSE(TextStyleOfGame(layout).reads_colour);
  layout.enhanced_edition = true;
  EXPECT_TRUE(TextStyleOfGame(layout).reads_colour);
}

// Lines break at the text's line breaks and at the last space that lets a line fit the panel;
// the space where the panel broke the line is not drawn, and a word wider than the panel stands
// alone. Each run says where in the text it comes from.
TEST(GameTextTest, LinesWrapAtThePanelsWidth) {
  // 50 pixels of a 10-pixel font: "aaaa bbbb" (425 hundredths) fits, a third word does not.
  const GameTextStyle narrow{false, {50, 10, ""}};
  const std::string text = "aaaa bbbb cccc\r\ndd  aaaaaaaaaaaaaaaaaaaaaaaa e";
  const std::vector<GameTextRun> runs = LayOutGameText(text, SampleCharacter{}, narrow);
  std::vector<std::string> lines(1);
  for (const GameTextRun& run : runs) {
    if (run.kind == RunKind::kLineBreak) {
      lines.back() += run.wrapped ? " (wrapped)" : " (break)";
      lines.emplace_back();
      continue;
    }
    lines.back() += run.text;
    // A text run is the characters it comes from.
    EXPECT_EQ(Typed(text, run.source), run.text);
  }
  EXPECT_THAT(lines, ElementsAre("aaaa bbbb (wrapped)", "cccc (break)", "dd (wrapped)",
                                 "aaaaaaaaaaaaaaaaaaaaaaaa (wrapped)", "e"));
  ASSERT_EQ(runs[1].kind, RunKind::kLineBreak);
  EXPECT_EQ(runs[1].source.byte_begin, 10u);  // where "cccc" starts
  EXPECT_EQ(runs[3].source.byte_begin, 14u);  // the "\r\n"
  EXPECT_EQ(runs[3].source.byte_end, 16u);

  EXPECT_LT(TextWidth("iiii", narrow.panel), TextWidth("mmmm", narrow.panel));
  EXPECT_EQ(TextWidth("aaaa bbbb", narrow.panel), 43);
}

struct SlipCase {
  std::string text;
  // kind, first byte, byte after
  std::vector<std::tuple<WhitespaceSlip, size_t, size_t>> slips;
  std::string tidy;
};

// Each slip, and what is meant and not reported: a paragraph break, a line's indent, two spaces
// after a sentence or a colon, a tab, a colour range closed at the end.
TEST(WhitespaceTest, FindsEachSlipAndTidiesItAway) {
  using enum WhitespaceSlip;
  const std::vector<SlipCase> cases = {
      {"Sword", {}, "Sword"},
      {" Sword", {{kLeading, 0, 1}}, "Sword"},
      {"\n\nSword", {{kLeading, 0, 2}}, "Sword"},
      {"Sword  ", {{kTrailing, 5, 7}}, "Sword"},
      {"Sword\n", {{kTrailingLineBreak, 5, 6}}, "Sword"},
      {"Sword \r\n\r\n", {{kTrailingLineBreak, 5, 10}}, "Sword"},
      {"Line one  \nLine two", {{kTrailing, 8, 10}}, "Line one\nLine two"},
      {"One.\n \nTwo.", {{kTrailing, 5, 6}}, "One.\n\nTwo."},
      {"A  sword of  war", {{kDoubleSpace, 1, 3}, {kDoubleSpace, 11, 13}}, "A sword of war"},
      {"a\r\nb\nc", {{kMixedLineEndings, 4, 5}}, "a\r\nb\r\nc"},
      {"a\nb\r\nc", {{kMixedLineEndings, 3, 5}}, "a\nb\nc"},
      {"   ", {{kTrailing, 0, 3}}, ""},
      {" \n", {{kTrailingLineBreak, 0, 2}}, ""},
      {"  A  b \n", {{kLeading, 0, 2}, {kDoubleSpace, 3, 5}, {kTrailingLineBreak, 6, 8}}, "A b"},
      // Meant, not slips.
      {"Para one.\n\nPara two.", {}, "Para one.\n\nPara two."},
      {"List:\n  one\n  two", {}, "List:\n  one\n  two"},
      {"End.  Next!  \"Go.\"  Then?  Damage:  1d8", {}, "End.  Next!  \"Go.\"  Then?  Damage:  1d8"},
      {"Name\tvalue", {}, "Name\tvalue"},
      {"^RRed^-", {}, "^RRed^-"},
      {"", {}, ""},
  };
  for (const SlipCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::tuple<WhitespaceSlip, size_t, size_t>> got;
    for (const WhitespaceFound& f : FindWhitespaceSlips(c.text)) {
      got.emplace_back(f.kind, f.span.byte_begin, f.span.byte_end);
    }
    EXPECT_EQ(got, c.slips);
    const std::string tidy = TidyText(c.text);
    EXPECT_EQ(tidy, c.tidy);
    EXPECT_THAT(FindWhitespaceSlips(tidy), IsEmpty());
  }
  // Places in UTF-16 units after a character of two bytes.
  const auto placed = FindWhitespaceSlips("\u00E9  x");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].span.byte_begin, 2u);
  EXPECT_EQ(placed[0].span.utf16_begin, 1u);
  EXPECT_EQ(placed[0].span.utf16_end, 3u);
}

}  // namespace
}  // namespace varnelle
