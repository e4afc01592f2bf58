#include "documents/rtf_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "support/fixtures.h"

namespace varnelle {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// The document as one string: paragraphs separated by "|", bold runs in <b></b>, UTF-8 runs in
// {u:...}; code-page runs as their bytes.
std::string Flatten(const RtfDocument& doc) {
  std::string out;
  for (size_t p = 0; p < doc.paragraphs.size(); ++p) {
    // A bar goes only between paragraphs. An empty paragraph therefore shows as two bars in a row,
    // and a one-paragraph document has none.
    if (p > 0) out += '|';
    for (const RtfRun& run : doc.paragraphs[p].runs) {
      std::string text = run.utf8 ? "{u:" + run.text + "}" : run.text;
      // Bold wraps outside the UTF-8 marker, as in <b>{u:...}</b>. Code-page runs pass through as
      // raw bytes.
      out += run.format.bold ? "<b>" + text + "</b>" : text;
    }
  }
  return out;
}

RtfDocument Parse(const std::string& rtf) {
  auto doc = ParseRtf(rtf, "test.rtf");
  EXPECT_TRUE(doc.ok()) << doc.message();
  // On failure the EXPECT records the message and an empty document comes back. The comparison
  // that follows then fails, and the test goes on to its other checks.
  return doc.ok() ? *doc : RtfDocument{};
}

struct TextCase {
  const char* name;
  std::string rtf;
  std::string text;
};

// gtest prints a parameter through PrintTo when one is declared for its type, so failure output
// names the case instead of dumping its RTF.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class RtfTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfTextTest, ReadsTheText) { EXPECT_EQ(Flatten(Parse(GetParam().rtf)), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Documents, RtfTextTest,
    ::testing::Values(
        TextCase{"Plain", "{\\rtf1 Hello}", "Hello"},
        TextCase{"Paragraphs", "{\\rtf1 One\\par Two}", "One|Two"},
        TextCase{"FinalParDoesNotAddAnEmptyParagraph", "{\\rtf1 One\\par}", "One"},
        TextCase{"EmptyParagraphsStay", "{\\rtf1 A\\par\\par B}", "A||B"},
        TextCase{"BackslashNewlineIsAParagraph", "{\\rtf1 A\\\nB}", "A|B"},
        TextCase{"LineBreak", "{\\rtf1 A\\line B}", "A{u:\xE2\x80\xA8}B"},
        TextCase{"Tab", "{\\rtf1 A\\tab B}", "A\tB"},
        TextCase{"SourceLineEndsAreNotText", "{\\rtf1 a\r\nb\nc}", "abc"},
        TextCase{"HexEscapeKeepsTheCodePageByte", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}",
                 "caf\xE9"},
        TextCase{"BadHexEscapeIsDropped", "{\\rtf1 a\\'zzb}", "azzb"},
        TextCase{"UnicodeSkipsOneFallback", "{\\rtf1\\uc1 \\u8364?x}", "{u:\xE2\x82\xAC}x"},
        TextCase{"UnicodeDefaultSkipIsOne", "{\\rtf1 \\u233 ex}", "{u:\xC3\xA9}x"},
        TextCase{"UnicodeSkipsEscapesAsCharacters", "{\\rtf1\\uc2 \\u233\\'65\\'27x}",
                 "{u:\xC3\xA9}x"},
        TextCase{"UcZeroSkipsNothing", "{\\rtf1\\uc0 \\u233 e}", "{u:\xC3\xA9}e"},
        TextCase{"NegativeUnicodeWraps", "{\\rtf1 \\u-3913?}", "{u:\xEF\x82\xB7}"},
        TextCase{"SurrogatePair", "{\\rtf1 \\u-10179?\\u-8694?}", "{u:\xF0\x9F\x98\x8A}"},
        TextCase{"LoneSurrogate", "{\\rtf1 \\u-10179?x}", "{u:\xEF\xBF\xBD}x"},
        TextCase{"FallbackSkipEndsWithTheGroup", "{\\rtf1 {\\u233}?}", "{u:\xC3\xA9}?"},
        TextCase{"UcIsRestoredAfterAGroup", "{\\rtf1 {\\uc0 \\u233}\\u233?}",
                 "{u:\xC3\xA9\xC3\xA9}"},
        TextCase{"ControlSymbols", "{\\rtf1 \\\\\\{\\}\\~x\\-y\\_z}",
                 "\\{}{u:\xC2\xA0}x{u:\xC2\xAD}y{u:\xE2\x80\x91}z"},
        TextCase{"NamedCharacters", "{\\rtf1 a\\emdash b\\rquote}",
                 "a{u:\xE2\x80\x94}b{u:\xE2\x80\x99}"},
        TextCase{"NestedGroups", "{\\rtf1 a{b{\\b c}d}e}", "ab<b>c</b>de"},
        TextCase{"BoldOnAndOff", "{\\rtf1 a\\b b\\b0 c}", "a<b>b</b>c"},
        TextCase{"PlainEndsBold", "{\\rtf1 \\b a\\plain b}", "<b>a</b>b"},
        TextCase{"SkippedDestinations",
                 "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                 "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
                 "{\\*\\generator G;}{\\pict\\pngblip 89504e47}{\\header H}{\\footer F}"
                 "{\\*\\unknown{nested}text}Body}",
                 "Body"},
        TextCase{"UnknownWordsAreIgnored", "{\\rtf1 \\foo12 x\\bar-3 y}", "xy"},
        TextCase{"BinaryDataIsNotText", "{\\rtf1 a\\bin3 }}}b}", "ab"},
        TextCase{"BinaryLengthPastTheEnd", "{\\rtf1 a\\bin99999 xyz", "a"},
        TextCase{"MissingCloseBraces", "{\\rtf1 abc{\\b def", "abc<b>def</b>"},
        TextCase{"TextAfterTheDocumentIsIgnored", "{\\rtf1 a}}}b{c}", "a"},
        TextCase{"BackslashAtTheEnd", "{\\rtf1 a\\", "a"},
        TextCase{"HugeParameter", "{\\rtf1\\fs99999999999999999999 a\\u99999999999999 b}",
                 "a{u:\xEF\xBF\xBF}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfParserTest, EscapesStayInTheDeclaredCodePage) {
  // \'e9 is kept as the single byte E9 under every code page, unconverted; code_page records how
  // to read it.
  for (int code_page : {1252, 1251, 932}) {
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg" + std::to_string(code_page) + " \\'e9}";
    const RtfDocument doc = Parse(rtf);
    EXPECT_EQ(doc.code_page, code_page);
    EXPECT_EQ(Flatten(doc), "\xE9");
  }
  // With no \ansicpg, or with \ansicpg0, the code page is 1252.
  EXPECT_EQ(Parse("{\\rtf1 x}").code_page, 1252);
  EXPECT_EQ(Parse("{\\rtf1\\ansicpg0 x}").code_page, 1252);
}

TEST(RtfParserTest, CharacterFormats) {
  const RtfDocument doc = Parse(
      "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
      "\\fs32\\cf2\\i\\ul big{\\cf1\\ul0\\i0 red}\\cf0\\ulnone\\fs0 auto\\cf9 none}");
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  const auto& runs = doc.paragraphs[0].runs;
  // There are three runs: "big", "red" inside its group, and "auto" and "none" merged into one
  // because \cf9 leaves the same format as \cf0.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "big");
  EXPECT_EQ(runs[0].format.half_points, 32);
  EXPECT_TRUE(runs[0].format.italic);
  EXPECT_TRUE(runs[0].format.underline);
  EXPECT_TRUE(runs[0].format.has_color);
  // The colour table's entry 0 is the empty one before the first ';'. That makes \cf1 red and \cf2
  // the 0,0,128 entry.
  EXPECT_EQ(runs[0].format.color, (RtfColor{0, 0, 128}));
  EXPECT_EQ(runs[1].text, "red");
  EXPECT_EQ(runs[1].format.color, (RtfColor{255, 0, 0}));
  EXPECT_FALSE(runs[1].format.italic);
  EXPECT_FALSE(runs[1].format.underline);
  // \cf0 is the viewer's colour, and so is an index past the table; \fs0 is the default size.
  EXPECT_EQ(runs[2].text, "autonone");
  EXPECT_FALSE(runs[2].format.has_color);
  // 24 half-points is 12 points.
  EXPECT_EQ(runs[2].format.half_points, 24);
}

TEST(RtfParserTest, FontsFromTheFontTable) {
  const RtfDocument doc = Parse(
      "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f3\\fmodern\\fcharset0 Courier "
      "New{\\*\\panose 02070309020205020404};}}text\\f3 code\\f7 unknown\\plain again}");
  // Fonts are stored in table order, not by \f number: \f3 becomes index 1, and runs hold these
  // indexes.
  ASSERT_EQ(doc.fonts.size(), 2u);
  EXPECT_EQ(doc.fonts[0].name, "Arial");
  EXPECT_EQ(doc.fonts[0].family, RtfFontFamily::kSwiss);
  // The name ends at ';', and the \*\panose group inside it adds nothing to the name.
  EXPECT_EQ(doc.fonts[1].name, "Courier New");
  EXPECT_EQ(doc.fonts[1].family, RtfFontFamily::kModern);
  const auto& runs = doc.paragraphs.at(0).runs;
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].format.font, 0);  // the default font
  EXPECT_EQ(runs[1].format.font, 1);
  EXPECT_EQ(runs[2].format.font, -1);  // not in the table
  // \plain goes back to the \deff0 font.
  EXPECT_EQ(runs[3].format.font, 0);
}

TEST(RtfParserTest, ParagraphAlignment) {
  const RtfDocument doc =
      Parse("{\\rtf1\\qc centred\\par\\pard right\\qr\\par left\\par\\qj just}");
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  EXPECT_EQ(doc.paragraphs[0].align, RtfAlign::kCenter);
  // A paragraph takes the alignment in force when it ends.
  EXPECT_EQ(doc.paragraphs[1].align, RtfAlign::kRight);
  // Alignment persists across \par until \pard or another \q word. The third paragraph therefore
  // stays right, and \qr set before the second \par already made the second paragraph right after
  // \pard.
  EXPECT_EQ(doc.paragraphs[2].align, RtfAlign::kRight);
  EXPECT_EQ(doc.paragraphs[3].align, RtfAlign::kJustify);
}

TEST(RtfParserTest, ParagraphIndents) {
  const RtfDocument doc =
      Parse("{\\rtf1\\li720\\fi-360\\ri100 hanging\\par{\\li99999999 wide\\par}\\pard flush}");
  ASSERT_EQ(doc.paragraphs.size(), 3u);
  EXPECT_EQ(doc.paragraphs[0].left_indent, 720);
  EXPECT_EQ(doc.paragraphs[0].first_indent, -360);
  EXPECT_EQ(doc.paragraphs[0].right_indent, 100);
  // 99999999 twips is capped at 22 * 1440 = 31680 twips, or 22 inches. The group closes after its
  // \par, so the next paragraph keeps no trace of it.
  EXPECT_EQ(doc.paragraphs[1].left_indent, 22 * 1440);  // kept within a wide page
  EXPECT_EQ(doc.paragraphs[2].left_indent, 0);
  EXPECT_EQ(doc.paragraphs[2].first_indent, 0);
}

TEST(RtfParserTest, RefusesWhatIsNotRtf) {
  // The signature must be the very first bytes, in lower case: a leading space, a UTF-8 byte order
  // mark and \RTF1 are all refused, and the error names the file.
  for (const std::string bytes :
       {"", "{", "{\\rt", "Hello", " {\\rtf1 x}", "{\\RTF1 x}", "\xEF\xBB\xBF{\\rtf1 x}"}) {
    auto doc = ParseRtf(bytes, "commands.rtf");
    ASSERT_FALSE(doc.ok()) << bytes;
    EXPECT_NE(doc.message().find("commands.rtf"), std::string::npos);
  }
}

TEST(RtfParserTest, DeepNestingIsSkippedNotFollowed) {
  // Text 100000 levels deep is dropped while the text after the closing braces is read, and 50
  // levels are read. The depth limit therefore lies between the two.
  const int depth = 100000;
  const std::string rtf =
      "{\\rtf1 top" + std::string(depth, '{') + "deep" + std::string(depth, '}') + " back}";
  EXPECT_EQ(Flatten(Parse(rtf)), "top back");
  // Groups within the limit are read.
  const std::string shallow = "{\\rtf1 " + std::string(50, '{') + "in" + std::string(50, '}') + "}";
  EXPECT_EQ(Flatten(Parse(shallow)), "in");
}

// Garbage after the signature: no crash, and the result never grows faster than the input.
TEST(RtfParserTest, SurvivesGarbage) {
  const std::string alphabet = "{}\\\\\\'abuc0123456789-*; ?\x80\xE9\r\n";
  uint32_t seed = 12345;
  auto next = [&seed] {
    // This is a linear congruential generator with a fixed seed, so every run builds the same 3000
    // inputs. The shift by 8 drops the low bits, which repeat with a short period.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int k = 0; k < 3000; ++k) {
    std::string rtf = "{\\rtf1";
    const size_t length = next() % 200;
    for (size_t i = 0; i < length; ++i) {
      // One byte in four is any byte value; the rest come from the alphabet of RTF syntax, digits
      // and a few high bytes.
      rtf +=
          (next() % 4 == 0) ? static_cast<char>(next() & 0xFF) : alphabet[next() % alphabet.size()];
    }
    auto doc = ParseRtf(rtf, "fuzz.rtf");
    ASSERT_TRUE(doc.ok());
    size_t out = 0;
    for (const auto& p : doc->paragraphs) {
      for (const auto& r : p.runs) out += r.text.size();
    }
    // Output may be at most four bytes per input byte.
    EXPECT_LE(out, 4 * rtf.size()) << rtf;
  }
}

TEST(RtfParserTest, ReadsFiles) {
  TempFolder folder;
  WriteFile(folder / "commands.rtf", "{\\rtf1 Hi}");
  // plain.txt exists but lacks the signature, while missing.rtf does not exist; either way the
  // error names the file.
  WriteFile(folder / "plain.txt", "Hi");
  auto good = ReadRtfFile(RealFileSystem(), (folder / "commands.rtf").string());
  ASSERT_TRUE(good.ok()) << good.message();
  EXPECT_EQ(Flatten(*good), "Hi");

  for (const char* name : {"missing.rtf", "plain.txt"}) {
    auto bad = ReadRtfFile(RealFileSystem(), (folder / name).string());
    ASSERT_FALSE(bad.ok()) << name;
    EXPECT_NE(bad.message().find(name), std::string::npos) << bad.message();
  }
}

// The commands list the program ships: read whole, every table skipped, the reference there.
TEST(RtfParserTest, TheShippedCommandsDocumentReads) {
  auto doc = ReadRtfFile(RealFileSystem(), std::string(VARNELLE_DATA_DIR) + "/commands.rtf");
  ASSERT_TRUE(doc.ok()) << doc.message();
  const std::string text = Flatten(*doc);
  for (const char* word : {"CreateItem", "GiveItemCreate", "TakePartyItemNum", "PartyHasItem",
                           "HasItemEquiped", "NumItemsParty", "CTRL+SPACE"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
  for (const char* leak :
       {"Arial", "Courier", "The Varnelle developers", "\\par", "rtf1", "red0"}) {
    EXPECT_EQ(text.find(leak), std::string::npos) << leak;
  }
  // The document's group closes at its very end, after the last line.
  ASSERT_FALSE(doc->paragraphs.empty());
  // Only the last paragraph is flattened, so the phrase must be found in that paragraph, inside
  // the document's group.
  EXPECT_NE(Flatten(RtfDocument{1252, {}, {doc->paragraphs.back()}}).find("commands list"),
            std::string::npos);
  // Headings are bold; the commands are in the monospaced font.
  ASSERT_GE(doc->fonts.size(), 2u);
  EXPECT_EQ(doc->fonts[1].family, RtfFontFamily::kModern);
  // The heading's bold is checked on the first run of the first paragraph; the code font is
  // checked as the second table entry's family.
  EXPECT_TRUE(doc->paragraphs[0].runs.at(0).format.bold);
}

}  // namespace
}  // namespace varnelle
