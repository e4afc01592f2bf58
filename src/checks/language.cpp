#include "checks/language.h"

#include <algorithm>
#include <utility>

#include "games/encoding.h"

namespace varnelle {
namespace {

struct LanguageRow {
  const char* prefix;     // the language's part of a locale name
  const char* territory;  // its usual country, for a name given without one
  const char* name;
};

constexpr LanguageRow kLanguages[] = {
    {"en", "US", "English"},   {"fr", "FR", "French"},    {"de", "DE", "German"},
    {"pl", "PL", "Polish"},    {"ru", "RU", "Russian"},   {"es", "ES", "Spanish"},
    {"it", "IT", "Italian"},   {"cs", "CZ", "Czech"},     {"hu", "HU", "Hungarian"},
    {"pt", "BR", "Portuguese"}, {"tr", "TR", "Turkish"},  {"uk", "UA", "Ukrainian"},
    {"ko", "KR", "Korean"},    {"ja", "JP", "Japanese"},  {"zh", "CN", "Chinese"},
    {"sv", "SE", "Swedish"},   {"nl", "NL", "Dutch"},     {"el", "GR", "Greek"},
    {"ro", "RO", "Romanian"},  {"sk", "SK", "Slovak"},    {"lt", "LT", "Lithuanian"},
    {"he", "IL", "Hebrew"},    {"ar", "SA", "Arabic"},    {"vi", "VN", "Vietnamese"},
    {"th", "TH", "Thai"},
};

// The main language of each code page, for a game whose code page is not the user's.
constexpr std::pair<const char*, const char*> kCodePageLanguages[] = {
    {"windows-1252", "en_US"}, {"windows-1250", "pl_PL"}, {"windows-1251", "ru_RU"},
    {"windows-1253", "el_GR"}, {"windows-1254", "tr_TR"}, {"windows-1255", "he_IL"},
    {"windows-1256", "ar_SA"}, {"windows-1257", "lt_LT"}, {"windows-1258", "vi_VN"},
    {"windows-874", "th_TH"},  {"windows-31j", "ja_JP"},  {"windows-949", "ko_KR"},
    {"gbk", "zh_CN"},          {"big5", "zh_TW"},
};

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

TextLanguage LanguageOfLocale(const std::string& locale) {
  TextLanguage out;
  // "de_DE.UTF-8@euro" -> "de" and "DE".
  std::string base = locale.substr(0, locale.find_first_of(".@"));
  const size_t sep = base.find_first_of("_-");
  std::string language = Lower(base.substr(0, sep));
  std::string territory = sep == std::string::npos ? "" : base.substr(sep + 1);
  for (char& c : territory) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (language.empty() || language == "c" || language == "posix") return out;
  const LanguageRow* row = nullptr;
  for (const LanguageRow& r : kLanguages) {
    if (language == r.prefix) row = &r;
  }
  if (territory.empty() && row) territory = row->territory;
  out.code = territory.empty() ? language : language + "_" + territory;
  out.name = row ? row->name : out.code;
  out.dictionaries.push_back(out.code);
  if (row && territory != row->territory) out.dictionaries.push_back(language + "_" + row->territory);
  out.dictionaries.push_back(language);
  return out;
}

TextLanguage LanguageOfGame(const GameLayout& layout, const std::string& user_locale) {
  if (layout.enhanced_edition) return LanguageOfLocale(layout.locale);
  const std::string user = LanguageOfLocale(user_locale).code;
  if (!user.empty() && WindowsCodePageForLocale(user_locale) == Lower(layout.encoding)) {
    return LanguageOfLocale(user_locale);
  }
  for (const auto& [code_page, language] : kCodePageLanguages) {
    if (Lower(layout.encoding) == code_page) return LanguageOfLocale(language);
  }
  return LanguageOfLocale("en_US");
}

std::string NoDictionarySentence(const TextLanguage& language) {
  return "No " + (language.name.empty() ? std::string() : language.name + " ") +
         "dictionary is installed: spelling is not checked.";
}

}  // namespace varnelle
