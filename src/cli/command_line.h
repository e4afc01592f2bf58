// The words of a varnelle-cli command line, checked and sorted before anything is read or
// written:
//
//   varnelle-cli [--game DIR] [--encoding NAME] show ITEM [--all-languages] [--json]
//   varnelle-cli [--game DIR] [--encoding NAME] set ITEM [--unidentified-name TEXT]
//                [--identified-name TEXT] [--unidentified-description TEXT]
//                [--identified-description TEXT] [--tidy]
//                [--also-languages same|all|LOCALE,...]
//   varnelle-cli [--game DIR] [--encoding NAME] export ITEM OUT.KPX
//   varnelle-cli [--game DIR] [--encoding NAME] export-mod ITEM... FOLDER [--mod-name NAME]
//                [--language LOCALE]... [--replace] [--author NAME] [--strict]
//   varnelle-cli [--game DIR] [--encoding NAME] import PACKAGE.KPX [--as NAME]
//                [--package-encoding NAME] [--replace]
//                [--save [--also-languages same|all|LOCALE,...]]
//   varnelle-cli [--game DIR] [--encoding NAME] string STRREF... [--json]
//   varnelle-cli [--game DIR] [--encoding NAME] check ITEM... | --all [--all-languages] [--json]
//   varnelle-cli [--game DIR] history [ITEM] [--json]
//   varnelle-cli [--game DIR] restore ITEM --version N | --game-texts
//   varnelle-cli --version | --help
//
// Each command that reads the game also takes --language LOCALE: an Enhanced Edition's texts in
// that language.
//
// Options may stand before or after the command's own words, as "--game DIR" or "--game=DIR";
// "--" ends the options.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "strings/save.h"

namespace varnelle::cli {

enum class Verb {
  kShow,
  kSet,
  kExport,
  kExportMod,
  kImport,
  kString,
  kCheck,
  kHistory,
  kRestore,
  kVersion,
  kHelp
};

struct Invocation {
  Verb verb = Verb::kHelp;
  std::optional<std::string> game;      // --game DIR
  std::optional<std::string> encoding;  // --encoding NAME
  std::optional<std::string> language;  // --language LOCALE: an Enhanced Edition's language
  bool json = false;                    // show, string, check, history
  bool save = false;                    // import
  bool tidy = false;                    // set: the texts given lose their surplus whitespace
  std::string item;                     // show, set, export, history: a path or an item's name
  std::string output;                   // export: the package to write; export-mod: the folder
  std::optional<std::string> mod_name;  // export-mod: --mod-name
  std::vector<std::string> languages;   // export-mod: every --language, in order
  bool replace = false;                 // export-mod, import: --replace
  std::optional<std::string> author;    // export-mod: --author
  bool strict = false;                  // export-mod: --strict
  bool changed = false;                 // export-mod: --changed, the items saved with Varnelle
  std::string package;                  // import
  std::vector<int64_t> strrefs;         // string
  std::vector<std::string> items;       // check, export-mod
  bool all = false;                     // check: every item of the game's override folder
  bool all_languages = false;           // show, check: in every language of the game
  // set: the new texts in slot order as given (the text itself, or @FILE, or @- for standard
  // input); nullopt keeps the item's text.
  std::array<std::optional<std::string>, 4> texts;
  // import: --as NAME, the installed item's name
  std::optional<std::string> item_name;
  // import: --package-encoding NAME, the code page of a package from a game of one
  std::optional<std::string> package_encoding;
  // set, import --save: --also-languages, the other languages a changed text goes to besides
  // those that have none (the locales as given, checked against the game's when it is open).
  OtherLanguages also_languages;
  // restore: --version N, the version of the item's history to point it at; or --game-texts,
  // the texts of the game's own copy of it.
  std::optional<int> version;
  bool game_texts = false;
};

// The sorted command line, or an error sentence for a usage mistake ("unknown command
// \"shwo\"").
Result<Invocation> ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string UsageText();

}  // namespace varnelle::cli
