#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace varnelle {
namespace {

TEST(TextEncoding, EveryByteOfEveryCodePageComesBackAsItWent) {
  for (const std::string& name : TextEncoding::Names()) {
    if (name == "UTF-8") continue;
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

TEST(TextEncoding, NamesAreFoundHoweverTheyAreWritten) {
  for (const char* name : {"windows-1252", "Windows-1252", "CP1252", "cp1252", "WINDOWS_1252"}) {
    auto encoding = TextEncoding::Named(name);
    ASSERT_TRUE(encoding.has_value()) << name;
    EXPECT_EQ(encoding->name(), "windows-1252");
  }
  EXPECT_EQ(TextEncoding::Named("utf8")->name(), "UTF-8");
  EXPECT_TRUE(TextEncoding::Named("utf-8")->is_utf8());
  for (const char* unknown : {"", "latin1", "windows-1249", "cp", "ebcdic"}) {
    EXPECT_FALSE(TextEncoding::Named(unknown).has_value()) << unknown;
  }
}

}  // namespace
}  // namespace varnelle
