#include "games/encoding.h"

#include <cstdlib>

namespace varnelle {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

// The text before the first `separator`, or all of it.
std::string_view Before(std::string_view text, char separator) {
  return text.substr(0, text.find(separator));
}

}  // namespace

std::string WindowsCodePageForLocale(std::string_view locale_name) {
  // "pl_PL.UTF-8@euro": the language is what comes before the territory, the encoding and the
  // modifier.
  const std::string language = Lowered(Before(Before(Before(locale_name, '_'), '.'), '@'));
  const std::string without_encoding = Lowered(Before(locale_name, '.'));
  struct Entry {
    const char* languages;  // each between spaces
    const char* code_page;
  };
  static constexpr Entry kTable[] = {
      {" pl cs sk hu sl hr ro sq bs ", "windows-1250"},
      {" ru uk be bg mk kk ky tg mn ", "windows-1251"},
      {" el ", "windows-1253"},
      {" tr az uz ", "windows-1254"},
      {" he yi ", "windows-1255"},
      {" ar fa ur ", "windows-1256"},
      {" et lv lt ", "windows-1257"},
      {" vi ", "windows-1258"},
      {" th ", "windows-874"},
      {" ja ", "windows-31j"},
      {" ko ", "windows-949"},
  };
  if (language == "zh") {
    // Taiwan and Hong Kong write traditional characters.
    const bool traditional = without_encoding.find("tw") != std::string::npos ||
                             without_encoding.find("hk") != std::string::npos;
    return traditional ? "big5" : "gbk";
  }
  if (language == "sr") {
    // Serbian is written in Cyrillic unless the locale asks for the Latin script.
    return Lowered(locale_name).find("latin") != std::string::npos ? "windows-1250"
                                                                   : "windows-1251";
  }
  const std::string key = " " + language + " ";
  for (const Entry& entry : kTable) {
    if (std::string_view(entry.languages).find(key) != std::string_view::npos) {
      return entry.code_page;
    }
  }
  return "windows-1252";
}

TextEncoding EncodingOrWestern(const std::string& name, std::string& note) {
  note.clear();
  if (auto encoding = TextEncoding::Named(name)) return *encoding;
  note = "The encoding " + name +
         " is not one Varnelle can convert here, so the game's texts are read and written as "
         "windows-1252.";
  return *TextEncoding::Named("windows-1252");
}

std::string UserLocaleFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return {};
}

}  // namespace varnelle
