/*
 * Produces the text of a mod from an item and its languages: a mod name derived from an item's
 * file name, and the checks on it; the item's 8-character name; the language folder a locale or an
 * original game's code page maps to; and the installer script, translation files and readme built
 * from a ModDescription. Every text that goes into the script or a .tra file passes through
 * ModString, which picks a delimiter the text does not contain. ModTranslationFile numbers a
 * language's texts from @1 in slot order, and the script's SAY lines refer to the numbers held in
 * each item's strings. The language table serves both directions: KnownLanguage maps a locale to a
 * folder, and ModLanguageTitle maps a folder back to its title.
 */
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

// DefaultModName truncates to this length and CheckModName refuses anything longer, so a default
// name never fails the length check.
constexpr size_t kModNameMaxLength = 32;

// Each byte is cast to unsigned char before std::tolower, because passing a negative char value to
// it is undefined.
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
  // The last dot is the one that counts: "A.B.ITM" gives "A.B", ".ITM" gives an empty stem, and a
  // name with no dot comes back whole.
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
  // The language part ends at the first '_', '-', '.' or '@': "fr_FR.UTF-8" gives "fr". A locale
  // with none of these is used whole.
  const std::string language = lowered.substr(0, lowered.find_first_of("_-.@"));
  if (language == "zh") {
    // Chinese is split by region, found anywhere in the locale: "zh_TW" or "zh_HK" give the
    // traditional folder, and "zh_CN" the simplified one.
    const bool traditional = lowered.find("tw") != std::string::npos ||
                             lowered.find("hk") != std::string::npos;
    return traditional ? kTraditionalChinese : kSimplifiedChinese;
  }
  for (const LanguageName& entry : kLanguages) {
    if (language == entry.code) return entry.folder;
  }
  // An unlisted language such as "nl_NL" gives "" here, and ModLanguageForLocale then falls back
  // to the lowered locale.
  return "";
}

// The lines of the installer script and the readme.
std::string Lines(const std::vector<std::string>& lines, const char* end) {
  std::string out;
  // Every line, including the last, is followed by `end`, so an empty list gives "".
  for (const std::string& line : lines) out += line + end;
  return out;
}

std::string AuthorOf(const ModDescription& mod) {
  return mod.author.empty() ? std::string("unknown") : mod.author;
}

std::string ItemFileOf(const ModItemEntry& item) { return item.name + ".ITM"; }

// What the installer script and the readme say the mod installs: "SW1H01.ITM", "20 items".
std::string WhatTheModInstalls(const ModDescription& mod) {
  // One item gives "SW1H01.ITM", three give "3 items", and none gives "0 items".
  if (mod.items.size() == 1) return ItemFileOf(mod.items.front());
  return std::to_string(mod.items.size()) + " items";
}

// An item's name on one line of the readme: its lines joined, "(no name)" when it has none.
std::string ReadmeName(std::string_view name) {
  std::string out;
  bool space = false;
  for (char c : name) {
    // Runs of whitespace collapse to one space. A space is only owed after some text, and it is
    // written only before the next character, so leading and trailing whitespace vanish: "\r\n
    // Long Sword \n" gives "Long Sword".
    if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out.empty() ? std::string("(no name)") : out;
}

// The item's fields the installer gives texts, in slot order.
constexpr std::array<const char*, 4> kSayFields = {"NAME1", "NAME2", "UNIDENTIFIED_DESC", "DESC"};

}  // namespace

std::string DefaultModName(const std::string& item_name) {
  std::string name;
  for (char c : Stem(item_name)) {
    // Characters a mod name may not hold are dropped, and the rest are lowered. A '-' is dropped
    // only while the name is still empty, so "--A-B.ITM" gives "a-b", and the result never fails
    // CheckModName's rule on a leading '-'.
    if (IsModNameCharacter(c) && !(name.empty() && c == '-')) {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (name.size() > kModNameMaxLength) name.resize(kModNameMaxLength);
  // A stem with nothing usable left, such as "+++.ITM", becomes "item". A name IsWindowsDeviceName
  // flags gets the same prefix.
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
  // This check comes after the character loop, so a name with a bad character reports that problem
  // first.
  if (name.front() == '-') {
    return Status::Error(
        "The mod's name may not start with \"-\": the installer would take it "
        "for an option.");
  }
  if (IsWindowsDeviceName(name)) {
    return Status::Error("\"" + name + "\" names a device on Windows; choose another name.");
  }
  return Status::Ok();
}

Result<std::string> ModItemName(const std::string& item_name) {
  const std::string_view stem = Stem(item_name);
  // ".ITM" has an empty stem and is refused, as is any stem longer than kResrefMaxLength.
  if (stem.empty() || stem.size() > kResrefMaxLength) {
    return Status::Error(item_name + " cannot be installed by a mod: the game finds items by "
                         "names of 1 to 8 characters before \".ITM\".");
  }
  for (size_t i = 0; i < stem.size(); ++i) {
    const char c = stem[i];
    const auto u = static_cast<unsigned char>(c);
    // Refused here are control characters and space (<= 0x20), DEL and non-ASCII bytes (>= 0x7F),
    // and the listed characters, which include the installer's delimiters and path separators. '.'
    // is listed because Stem keeps inner dots.
    if (u <= ' ' || u >= 0x7F || std::string_view("~\"%/\\:*?<>|.").find(c) != std::string::npos) {
      return Status::Error(item_name + " cannot be installed by a mod: its name holds " +
                           CharacterNamedAt(stem, i) + ", which a game's item names do not.");
    }
  }
  std::string name(stem);
  if (IsWindowsDeviceName(name)) {
    return Status::Error(item_name + " cannot be installed by a mod: Windows keeps the name " +
                         name + " for a device, so the mod could not be unpacked there.");
  }
  // Upper-casing happens only after the checks: "sw1h01.itm" gives "SW1H01".
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string ModLanguageForLocale(std::string_view locale) {
  std::string known = KnownLanguage(locale);
  // An unlisted locale becomes its own folder name, lowered: "nl_NL" gives "nl_nl".
  return known.empty() ? Lowered(locale) : known;
}

std::string ModLanguageForOriginalGame(std::string_view encoding, std::string_view user_locale) {
  const std::string game_code_page = Lowered(encoding);
  // The user's locale names the language only when WindowsCodePageForLocale gives the game's own
  // encoding (compared lowercase) and KnownLanguage knows the locale. Otherwise the encoding alone
  // decides.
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
  // Any other code page, or one a user's locale did not settle, is taken as English.
  return "english";
}

std::string ModLanguageTitle(std::string_view language) {
  // This is the reverse of KnownLanguage's folder names. An unlisted folder such as "nl_nl" is its
  // own title.
  if (language == kSimplifiedChinese) return "Simplified Chinese";
  if (language == kTraditionalChinese) return "Traditional Chinese";
  for (const LanguageName& entry : kLanguages) {
    if (language == entry.folder) return entry.title;
  }
  return std::string(language);
}

Result<std::string> ModString(std::string_view text) {
  // The delimiters are tried in order ~, then ", then %: "50% off" gives "~50% off~", and "a~b"
  // gives "\"a~b\"".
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
  // The message is a fragment that callers finish into a sentence, as in "... cannot be written
  // for the installer: it holds ...".
  return Status::Error("it holds ~, \" and % together with five tildes or a final ~, which no "
                       "delimiter of the installer can hold");
}

Result<std::string> ModTranslationLine(int number, const ModText& text) {
  auto quoted = ModString(text.text);
  if (!quoted) return quoted.status();
  // For example, number 3 with "Long Sword" gives "@3 = ~Long Sword~".
  std::string line = "@" + std::to_string(number) + " = " + *quoted;
  if (text.female) {
    auto female = ModString(*text.female);
    if (!female) return Status::Error("its female wording " + female.message());
    // The female wording follows on the same line with its own delimiter, and a failure in it is
    // reported as the female wording's.
    line += " " + *female;
  }
  return line + "\n";
}

Result<std::string> ModTranslationFile(const PackageTexts& texts) {
  std::string out;
  for (size_t k = 0; k < texts.size(); ++k) {
    // Slot k is written as @(k+1), with no female wording, and kSlotNames[k] names the slot in any
    // error.
    auto line = ModTranslationLine(static_cast<int>(k + 1), {texts[k], std::nullopt});
    if (!line) {
      return Status::Error("The " + std::string(kSlotNames[k]) +
                           " cannot be written for the installer: " + line.message() + ".");
    }
    out += *line;
  }
  return out;
}

std::string ModInstallerScript(const ModDescription& mod) {
  // An author that ModString cannot quote falls back to ~unknown~, so the script is still
  // produced.
  auto author = ModString(AuthorOf(mod));
  const std::string what = WhatTheModInstalls(mod);
  std::vector<std::string> lines = {
      "// Installs " + what +
          (mod.items.size() == 1 ? " with its four texts" : " with their texts") +
          ". Written by Varnelle.",
      "BACKUP ~weidu_external/backup/" + mod.mod_name + "~",
      "AUTHOR " + (author ? *author : std::string("~unknown~")),
      "VERSION ~1~",
  };
  // On the games GAME_IS lists, this block loads the UTF-8 translation from the chosen language's
  // folder (%LANGUAGE%) on top of setup.tra, so the UTF-8 texts replace the code-page ones.
  if (mod.utf8_for_enhanced_editions) {
    lines.insert(
        lines.end(),
        {
            "// The texts are in the code page of the game they were written in. An "
            "Enhanced Edition's",
            "// tables hold UTF-8: there the same texts in UTF-8 take their place.",
            "ALWAYS",
            "  ACTION_IF GAME_IS ~bgee bg2ee eet iwdee pstee~ THEN BEGIN",
            "    LOAD_TRA ~" + mod.mod_name + "/tra/%LANGUAGE%/" + kModUtf8Translation + "~",
            "  END",
            "END",
        });
  }
  lines.push_back("");
  // There is one LANGUAGE line per folder, in mod.languages order, and each points at that
  // folder's setup.tra.
  for (const std::string& language : mod.languages) {
    lines.push_back("LANGUAGE ~" + ModLanguageTitle(language) + "~ ~" + language + "~ ~" +
                    mod.mod_name + "/tra/" + language + "/setup.tra~");
  }
  lines.insert(
      lines.end(),
      {"", "BEGIN ~" + what + (mod.items.size() == 1 ? " with its texts~" : " with their texts~")});
  for (const ModItemEntry& item : mod.items) {
    // Each item is copied to override, and its four SAY lines take their texts from the .tra
    // numbers in item.strings. Two items' strings may hold the same number, for a text they share.
    lines.push_back("COPY ~" + mod.mod_name + "/" + ItemFileOf(item) + "~ ~override~");
    for (size_t k = 0; k < kSayFields.size(); ++k) {
      lines.push_back(std::string("  SAY ") + kSayFields[k] + " @" +
                      std::to_string(item.strings[k]));
    }
  }
  return Lines(lines, "\n");
}

std::string ModReadme(const ModDescription& mod) {
  std::string languages;
  for (size_t i = 0; i < mod.languages.size(); ++i) {
    // The titles join as "English", "English or French", or "English, French or German".
    if (i > 0) languages += i + 1 == mod.languages.size() ? " or " : ", ";
    languages += ModLanguageTitle(mod.languages[i]);
  }
  const std::string& m = mod.mod_name;
  std::vector<std::string> lines = {m, std::string(m.size(), '='), ""};
  if (mod.items.size() == 1) {
    lines.insert(
        lines.end(),
        {
            "This mod installs the item " + WhatTheModInstalls(mod) +
                " in the game's override folder and",
            "adds its four texts (its names and descriptions, unidentified and identified) to the",
            "game's dialogue tables, in " + languages + ".",
        });
  } else {
    lines.insert(
        lines.end(),
        {
            "This mod installs " + WhatTheModInstalls(mod) +
                " in the game's override folder and adds",
            "their texts (their names and descriptions, unidentified and identified) to the game's",
            "dialogue tables, in " + languages + ".",
        });
  }
  lines.push_back("");
  lines.push_back(mod.items.size() == 1 ? "The item, with its name:"
                                        : "The items, with their names:");
  for (const ModItemEntry& item : mod.items) {
    const std::string file = ItemFileOf(item);
    // File names are padded to 13 columns so the names line up: "SW1H01.ITM" (10 characters) gets
    // 3 spaces, and a name of 13 or more gets 1.
    lines.push_back("  " + file + std::string(file.size() < 13 ? 13 - file.size() : 1, ' ') +
                    ReadmeName(item.identified_name));
  }
  lines.insert(
      lines.end(),
      {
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
      });
  // The readme's lines end in "\r\n", while the installer script's end in "\n".
  return Lines(lines, "\r\n");
}

}  // namespace varnelle
