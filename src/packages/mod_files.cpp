#include "packages/mod_files.h"

#include <array>
#include <cctype>

#include "archives/resource_key.h"
#include "games/encoding.h"
#include "items/item_refs.h"
#include "platform/file_toolkit.h"
#include "platform/text_encoding.h"

namespace varnelle {
namespace {

constexpr size_t kModNameMaxLength = 32;

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsModNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

// The name of a file less its extension (the last '.' and what follows).
std::string_view Stem(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

struct LanguageName {
  const char* code;    // the language part of a locale: "fr" of "fr_FR"
  const char* folder;  // as mods name it
  const char* title;
};
// The languages the games were released in, named as mods name their language folders.
constexpr LanguageName kLanguages[] = {
    {"en", "english", "English"},     {"fr", "french", "French"},
    {"de", "german", "German"},       {"it", "italian", "Italian"},
    {"es", "spanish", "Spanish"},     {"pl", "polish", "Polish"},
    {"ru", "russian", "Russian"},     {"cs", "czech", "Czech"},
    {"ja", "japanese", "Japanese"},   {"ko", "korean", "Korean"},
    {"pt", "portuguese", "Portuguese"}, {"tr", "turkish", "Turkish"},
    {"uk", "ukrainian", "Ukrainian"}, {"hu", "hungarian", "Hungarian"},
    {"sv", "swedish", "Swedish"},
};
constexpr const char* kSimplifiedChinese = "schinese";
constexpr const char* kTraditionalChinese = "tchinese";

// The folder name of a locale's language; "" when it has none here.
std::string KnownLanguage(std::string_view locale) {
  const std::string lowered = Lowered(locale);
  const std::string language = lowered.substr(0, lowered.find_first_of("_-.@"));
  if (language == "zh") {
    const bool traditional = lowered.find("tw") != std::string::npos ||
                             lowered.find("hk") != std::string::npos;
    return traditional ? kTraditionalChinese : kSimplifiedChinese;
  }
  for (const LanguageName& entry : kLanguages) {
    if (language == entry.code) return entry.folder;
  }
  return "";
}

// The lines of the installer script and the readme.
std::string Lines(const std::vector<std::string>& lines, const char* end) {
  std::string out;
  for (const std::string& line : lines) out += line + end;
  return out;
}

std::string AuthorOf(const ModDescription& mod) {
  return mod.author.empty() ? std::string("unknown") : mod.author;
}

std::string ItemFileOf(const ModDescription& mod) { return mod.item_name + ".ITM"; }

}  // namespace

std::string DefaultModName(const std::string& item_name) {
  std::string name;
  for (char c : Stem(item_name)) {
    if (IsModNameCharacter(c)) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (name.size() > kModNameMaxLength) name.resize(kModNameMaxLength);
  if (name.empty() || IsWindowsDeviceName(name)) name = "item" + name;
  return name;
}

Status CheckModName(const std::string& name) {
  if (name.empty()) return Status::Error("The mod needs a name.");
  if (name.size() > kModNameMaxLength) {
    return Status::Error("The mod's name is too long: it may have at most " +
                         std::to_string(kModNameMaxLength) + " characters.");
  }
  for (char c : name) {
    if (!IsModNameCharacter(c)) {
      return Status::Error(
          "The mod's name may hold only letters a to z, digits, \"_\" and \"-\".");
    }
  }
  if (IsWindowsDeviceName(name)) {
    return Status::Error("\"" + name + "\" names a device on Windows; choose another name.");
  }
  return Status::Ok();
}

Result<std::string> ModItemName(const std::string& item_name) {
  const std::string_view stem = Stem(item_name);
  if (stem.empty() || stem.size() > kResrefMaxLength) {
    return Status::Error(item_name + " cannot be installed by a mod: the game finds items by "
                         "names of 1 to 8 characters before \".ITM\".");
  }
  for (size_t i = 0; i < stem.size(); ++i) {
    const char c = stem[i];
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7F || std::string_view("~\"%/\\:*?<>|").find(c) != std::string::npos) {
      return Status::Error(item_name + " cannot be installed by a mod: its name holds " +
                           CharacterNamedAt(stem, i) + ", which a game's item names do not.");
    }
  }
  std::string name(stem);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string ModLanguageForLocale(std::string_view locale) {
  std::string known = KnownLanguage(locale);
  return known.empty() ? Lowered(locale) : known;
}

std::string ModLanguageForOriginalGame(std::string_view encoding, std::string_view user_locale) {
  const std::string game_code_page = Lowered(encoding);
  if (!user_locale.empty() && Lowered(WindowsCodePageForLocale(user_locale)) == game_code_page) {
    if (std::string known = KnownLanguage(user_locale); !known.empty()) return known;
  }
  // Code pages that only one of the games' languages was released in.
  struct CodePageLanguage {
    const char* code_page;
    const char* language;
  };
  static constexpr CodePageLanguage kOnlyOne[] = {
      {"windows-1251", "russian"},  {"windows-31j", "japanese"}, {"windows-949", "korean"},
      {"gbk", kSimplifiedChinese}, {"big5", kTraditionalChinese},
  };
  for (const CodePageLanguage& entry : kOnlyOne) {
    if (game_code_page == entry.code_page) return entry.language;
  }
  return "english";
}

std::string ModLanguageTitle(std::string_view language) {
  if (language == kSimplifiedChinese) return "Simplified Chinese";
  if (language == kTraditionalChinese) return "Traditional Chinese";
  for (const LanguageName& entry : kLanguages) {
    if (language == entry.folder) return entry.title;
  }
  return std::string(language);
}

Result<std::string> ModString(std::string_view text) {
  for (const char* delimiter : {"~", "\"", "%"}) {
    if (text.find(delimiter) == std::string_view::npos) {
      return delimiter + std::string(text) + delimiter;
    }
  }
  // The installer ends such a text at the first five tildes it meets, so the text may hold no
  // five tildes, nor end in a tilde that would run into the closing ones.
  if (text.find("~~~~~") == std::string_view::npos && !text.ends_with('~')) {
    return "~~~~~" + std::string(text) + "~~~~~";
  }
  return Status::Error("it holds ~, \" and % together with five tildes or a final ~, which no "
                       "delimiter of the installer can hold");
}

Result<std::string> ModTranslationFile(const PackageTexts& texts) {
  std::string out;
  for (size_t k = 0; k < texts.size(); ++k) {
    auto quoted = ModString(texts[k]);
    if (!quoted) {
      return Status::Error("The " + std::string(kSlotNames[k]) +
                           " cannot be written for the installer: " + quoted.message() + ".");
    }
    out += "@" + std::to_string(k + 1) + " = " + *quoted + "\n";
  }
  return out;
}

std::string ModInstallerScript(const ModDescription& mod) {
  auto author = ModString(AuthorOf(mod));
  std::vector<std::string> lines = {
      "// Installs " + ItemFileOf(mod) + " with its four texts. Written by Varnelle.",
      "BACKUP ~weidu_external/backup/" + mod.mod_name + "~",
      "AUTHOR " + (author ? *author : std::string("~unknown~")),
      "VERSION ~1~",
      "",
  };
  for (const std::string& language : mod.languages) {
    lines.push_back("LANGUAGE ~" + ModLanguageTitle(language) + "~ ~" + language + "~ ~" +
                    mod.mod_name + "/tra/" + language + "/setup.tra~");
  }
  lines.insert(lines.end(), {
                                "",
                                "BEGIN ~" + ItemFileOf(mod) + " with its texts~",
                                "COPY ~" + mod.mod_name + "/" + ItemFileOf(mod) + "~ ~override~",
                                "  SAY NAME1 @1",
                                "  SAY NAME2 @2",
                                "  SAY UNIDENTIFIED_DESC @3",
                                "  SAY DESC @4",
                            });
  return Lines(lines, "\n");
}

std::string ModReadme(const ModDescription& mod) {
  std::string languages;
  for (size_t i = 0; i < mod.languages.size(); ++i) {
    if (i > 0) languages += i + 1 == mod.languages.size() ? " or " : ", ";
    languages += ModLanguageTitle(mod.languages[i]);
  }
  const std::string& m = mod.mod_name;
  return Lines(
      {
          m,
          std::string(m.size(), '='),
          "",
          "This mod installs the item " + ItemFileOf(mod) + " in the game's override folder and",
          "adds its four texts (its names and descriptions, unidentified and identified) to the",
          "game's dialogue tables, in " + languages + ".",
          "",
          "To install it:",
          "1. Copy the folder " + m + ", with everything in it, into the game's folder (the one",
          "   that holds chitin.key).",
          "2. Run the mod installer, WeiDU, for " + m + "/" + m + ".tp2 in the game's folder: on",
          "   Windows, put the WeiDU program in the game's folder as setup-" + m + ".exe and run",
          "   it; elsewhere run  weidu " + m + "/" + m + ".tp2  in the game's folder.",
          "3. Choose your language, then install the component.",
          "",
          "To remove it, run the installer again and choose to uninstall the component.",
          "",
          "Author: " + AuthorOf(mod) + ". Made with Varnelle.",
      },
      "\r\n");
}

}  // namespace varnelle
