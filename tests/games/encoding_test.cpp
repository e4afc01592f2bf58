#include "games/encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/text_encoding.h"
#include "scoped_environment.h"

namespace varnelle {
namespace {

TEST(EncodingTest, WindowsCodePageOfALanguage) {
  struct Case {
    const char* locale;
    const char* code_page;
  } cases[] = {
      {"en_US.UTF-8", "windows-1252"},
      {"de_DE@euro", "windows-1252"},
      {"fr", "windows-1252"},
      {"C", "windows-1252"},
      {"POSIX", "windows-1252"},
      {"", "windows-1252"},
      {"pl_PL.UTF-8", "windows-1250"},
      {"CS_CZ", "windows-1250"},
      {"hu", "windows-1250"},
      {"ru_RU.KOI8-R", "windows-1251"},
      {"uk_UA", "windows-1251"},
      {"bg", "windows-1251"},
      {"el_GR", "windows-1253"},
      {"tr_TR.UTF-8", "windows-1254"},
      {"he_IL", "windows-1255"},
      {"ar_EG", "windows-1256"},
      {"lt_LT", "windows-1257"},
      {"vi_VN", "windows-1258"},
      {"th_TH", "windows-874"},
      {"ja_JP.eucJP", "windows-31j"},
      {"ko_KR.UTF-8", "windows-949"},
      {"zh_CN.UTF-8", "gbk"},
      {"zh", "gbk"},
      {"zh_TW.Big5", "big5"},
      {"zh_HK", "big5"},
      {"sr_RS", "windows-1251"},
      {"sr_RS@latin", "windows-1250"},
      {"sr_RS.UTF-8@Latin", "windows-1250"},
      // Not a language of the table, though it contains one's letters.
      {"plx_PL", "windows-1252"},
      {"p", "windows-1252"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsCodePageForLocale(c.locale), c.code_page) << c.locale;
  }
}

TEST(EncodingTest, EveryLanguagesCodePageAndUtf8AreOnesTheEngineConverts) {
  EXPECT_EQ(TextEncoding::Utf8().name(), kEnhancedEditionEncoding);
  const std::pair<const char*, const char*> locales[] = {
      {"en", "windows-1252"},         {"pl", "windows-1250"},
      {"ru", "windows-1251"},         {"el", "windows-1253"},
      {"tr", "windows-1254"},         {"he", "windows-1255"},
      {"ar", "windows-1256"},         {"lt", "windows-1257"},
      {"vi", "windows-1258"},         {"th", "windows-874"},
      {"ja_JP.UTF-8", "windows-932"}, {"zh_CN.UTF-8", "windows-936"},
      {"ko_KR.UTF-8", "windows-949"}, {"zh_TW.UTF-8", "windows-950"}};
  for (const auto& [locale, converted_as] : locales) {
    const std::string name = WindowsCodePageForLocale(locale);
    std::string note = "left from before";
    const TextEncoding encoding = EncodingOrWestern(name, note);
    EXPECT_EQ(encoding.name(), converted_as) << locale;
    EXPECT_EQ(note, "") << locale;
    EXPECT_FALSE(encoding.is_utf8()) << locale;
  }
}

// A code page the program cannot convert is no reason to stop: the game's texts are read as
// windows-1252, and the user is told.
TEST(EncodingTest, AnEncodingNotKnownIsWindows1252WithANote) {
  std::string note;
  EXPECT_EQ(EncodingOrWestern("x-klingon", note).name(), "windows-1252");
  EXPECT_EQ(note,
            "The encoding x-klingon is not one Varnelle can convert here, so the game's texts are "
            "read and written as windows-1252.");
}

TEST(EncodingTest, UserLocaleIsTheFirstSetVariable) {
  testing::ScopedEnvironment environment;
  environment.Set("LC_ALL", std::nullopt);
  environment.Set("LC_CTYPE", "");
  environment.Set("LANG", "pl_PL.UTF-8");
  EXPECT_EQ(UserLocaleFromEnvironment(), "pl_PL.UTF-8");
  environment.Set("LC_CTYPE", "ru_RU");
  EXPECT_EQ(UserLocaleFromEnvironment(), "ru_RU");
  environment.Set("LC_ALL", "el_GR");
  EXPECT_EQ(UserLocaleFromEnvironment(), "el_GR");
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) environment.Set(name, std::nullopt);
  EXPECT_EQ(UserLocaleFromEnvironment(), "");
}

}  // namespace
}  // namespace varnelle
