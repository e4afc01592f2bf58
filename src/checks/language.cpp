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
  const char* own_name;   // as its speakers write it, for lists a user picks a language from
};

constexpr LanguageRow kLanguages[] = {
    {"en", "US", "English", "English"},
    {"fr", "FR", "French", "Fran\u00e7ais"},
    {"de", "DE", "German", "Deutsch"},
    {"pl", "PL", "Polish", "Polski"},
    {"ru", "RU", "Russian", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
    {"es", "ES", "Spanish", "Espa\u00f1ol"},
    {"it", "IT", "Italian", "Italiano"},
    {"cs", "CZ", "Czech", "\u010ce\u0161tina"},
    {"hu", "HU", "Hungarian", "Magyar"},
    {"pt", "BR", "Portuguese", "Portugu\u00eas"},
    {"tr", "TR", "Turkish", "T\u00fcrk\u00e7e"},
    {"uk", "UA", "Ukrainian", "\u0423\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043a\u0430"},
    {"ko", "KR", "Korean", "\ud55c\uad6d\uc5b4"},
    {"ja", "JP", "Japanese", "\u65e5\u672c\u8a9e"},
    {"zh", "CN", "Chinese", "\u4e2d\u6587"},
    {"sv", "SE", "Swedish", "Svenska"},
    {"nl", "NL", "Dutch", "Nederlands"},
    {"el", "GR", "Greek", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"},
    {"ro", "RO", "Romanian", "Rom\u00e2n\u0103"},
    {"sk", "SK", "Slovak", "Sloven\u010dina"},
    {"lt", "LT", "Lithuanian", "Lietuvi\u0173"},
    {"he", "IL", "Hebrew", "\u05e2\u05d1\u05e8\u05d9\u05ea"},
    {"ar", "SA", "Arabic", "\u0627\u0644\u0639\u0631\u0628\u064a\u0629"},
    {"vi", "VN", "Vietnamese", "Ti\u1ebfng Vi\u1ec7t"},
    {"th", "TH", "Thai", "\u0e44\u0e17\u0e22"},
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
  out.own_name = row ? row->own_name : out.code;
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

std::string LanguageCaption(const std::string& locale) {
  const TextLanguage language = LanguageOfLocale(locale);
  if (language.own_name.empty() || language.own_name == language.code) return locale;
  return language.own_name + " (" + locale + ")";
}

std::string NoDictionarySentence(const TextLanguage& language) {
  return "No " + (language.name.empty() ? std::string() : language.name + " ") +
         "dictionary is installed: spelling is not checked.";
}

}  // namespace varnelle
