#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace varnelle {
namespace {

TEST(TextEncoding, EveryByteOfEverySingleByteCodePageComesBackAsItWent) {
  for (const std::string& name : TextEncoding::Names()) {
    // The double-byte ones have their own test below.
    if (name == "UTF-8" || name == "windows-932" || name == "windows-936" ||
        name == "windows-949" || name == "windows-950") {
      continue;
    }
    SCOPED_TRACE(name);
    const TextEncoding encoding = *TextEncoding::Named(name);
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    auto back = encoding.FromUtf8(encoding.ToUtf8(all));
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(*back, all);
  }
}

TEST(TextEncoding, CharactersLandOnTheirBytes) {
  struct Case {
    const char* encoding;
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {"windows-1252", "Caf\u00E9 \u20AC", "Caf\xE9 \x80"},
      {"windows-1250", "\u017B\u00F3\u0142w", "\xAF\xF3\xB3w"},
      {"windows-1251", "\u041C\u0435\u0447", "\xCC\xE5\xF7"},
      {"UTF-8", "\u00C9p\u00E9e <CHARNAME>", "\xC3\x89p\xC3\xA9""e <CHARNAME>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    const TextEncoding encoding = *TextEncoding::Named(c.encoding);
    EXPECT_EQ(encoding.FromUtf8(c.utf8).value(), c.bytes);
    EXPECT_EQ(encoding.ToUtf8(c.bytes), c.utf8);
  }
}

// The double-byte code pages of the Japanese, Chinese and Korean games: single bytes and
// double-byte characters go both ways; a byte that starts no character reads as U+FFFD; a
// character the code page lacks is named.
TEST(TextEncoding, DoubleByteCodePagesGoBothWays) {
  struct Case {
    const char* encoding;
    const char* utf8;
    const char* bytes;
  } cases[] = {
      // 日本の剣 with ASCII around it; half-width katakana ｱ are single bytes.
      {"windows-932", "A \u65E5\u672C\u306E\u5263 <CHARNAME>",
       "A \x93\xFA\x96\x7B\x82\xCC\x8C\x95 <CHARNAME>"},
      {"windows-932", "\uFF71\uFF72", "\xB1\xB2"},
      // A trail byte that is also ASCII ("\" in 表).
      {"windows-932", "\u8868\\", "\x95\x5C\x5C"},
      // 中文 and the euro sign, one byte in this code page.
      {"windows-936", "\u4E2D\u6587 \u20AC", "\xD6\xD0\xCE\xC4 \x80"},
      // 한국, and 갂 of the extended range.
      {"windows-949", "\uD55C\uAD6D \uAC02", "\xC7\xD1\xB1\xB9 \x81\x41"},
      // 中文 in the traditional characters' code page, with a trail byte below 0x80 (丁).
      {"windows-950", "\u4E2D\u6587\u4E01", "\xA4\xA4\xA4\xE5\xA4\x42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoding) + " " + c.utf8);
    const auto encoding = TextEncoding::Named(c.encoding);
    ASSERT_TRUE(encoding.has_value());
    EXPECT_FALSE(encoding->is_utf8());
    EXPECT_EQ(encoding->ToUtf8(c.bytes), c.utf8);
    auto bytes = encoding->FromUtf8(c.utf8);
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    EXPECT_EQ(*bytes, c.bytes);
  }

  struct Broken {
    const char* encoding;
    const char* bytes;
    const char* utf8;
  } broken[] = {
      {"windows-932", "A\xFF\x42", "A\uFFFDB"},         // a byte of no character
      {"windows-932", "\x93\xFA\x93", "\u65E5\uFFFD"},  // a character cut off at the end
      {"windows-936", "\xFF\xD6\xD0", "\uFFFD\u4E2D"},
      {"windows-949", "\xC7\xD1\xFF", "\uD55C\uFFFD"},
      {"windows-950", "\xFF\xA4\xA4", "\uFFFD\u4E2D"},
  };
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.encoding);
    EXPECT_EQ(TextEncoding::Named(b.encoding)->ToUtf8(b.bytes), b.utf8);
  }

  // Thai is in none of them; the first character that does not fit is the one named.
  for (const char* name : {"windows-932", "windows-936", "windows-949", "windows-950"}) {
    auto bytes = TextEncoding::Named(name)->FromUtf8("\u4E2D Caf \u0E01 \u0E02");
    ASSERT_FALSE(bytes.ok()) << name;
    EXPECT_EQ(bytes.message(),
              "the character \"\u0E01\" (U+0E01) cannot be stored in the game's "
              "code page (" +
                  std::string(name) + ")");
  }
}

TEST(TextEncoding, ACharacterTheCodePageLacksIsNamed) {
  auto bytes = TextEncoding::Named("windows-1252")->FromUtf8("A \xF0\x9F\x98\x80 that smiles");
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.message(),
            "the character \"\xF0\x9F\x98\x80\" (U+1F600) cannot be stored in the game's code page "
            "(windows-1252)");
  // UTF-8 holds it; it refuses only what is not UTF-8 at all.
  EXPECT_TRUE(TextEncoding::Utf8().FromUtf8("A \xF0\x9F\x98\x80").ok());
  EXPECT_FALSE(TextEncoding::Utf8().FromUtf8("A \xE9 x").ok());
  // Read from a UTF-8 table, a malformed byte shows as the replacement character.
  EXPECT_EQ(TextEncoding::Utf8().ToUtf8("A \xE9 x"), "A \xEF\xBF\xBD x");
}

TEST(TextEncoding, TheFirstMalformedSequenceIsFound) {
  const std::pair<std::string, std::optional<size_t>> cases[] = {
      {"", std::nullopt},
      {"plain", std::nullopt},
      {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", std::nullopt},
      {"\xE9t\xE9", 0},                 // a code page's byte
      {"ab\xC3", 2},                     // a character cut off at the end
      {"a\xED\xA0\x80", 1},             // a surrogate
      {"ok \xC0\xAF then \xFF", 3},      // an overlong form, the first of two faults
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(FirstMalformedUtf8(text), expected) << text;
}

TEST(TextEncoding, NamesAreFoundHoweverTheyAreWritten) {
  for (const char* name : {"windows-1252", "Windows-1252", "CP1252", "cp1252", "WINDOWS_1252"}) {
    auto encoding = TextEncoding::Named(name);
    ASSERT_TRUE(encoding.has_value()) << name;
    EXPECT_EQ(encoding->name(), "windows-1252");
  }
  const std::pair<const char*, const char*> others[] = {
      {"cp932", "windows-932"}, {"Windows-31J", "windows-932"}, {"GBK", "windows-936"},
      {"CP936", "windows-936"}, {"uhc", "windows-949"},         {"Big5", "windows-950"}};
  for (const auto& [other, name] : others) {
    auto encoding = TextEncoding::Named(other);
    ASSERT_TRUE(encoding.has_value()) << other;
    EXPECT_EQ(encoding->name(), name);
  }
  EXPECT_EQ(TextEncoding::Named("utf8")->name(), "UTF-8");
  EXPECT_TRUE(TextEncoding::Named("utf-8")->is_utf8());
  for (const char* unknown : {"", "latin1", "windows-1249", "cp", "ebcdic"}) {
    EXPECT_FALSE(TextEncoding::Named(unknown).has_value()) << unknown;
  }
}

}  // namespace
}  // namespace varnelle
