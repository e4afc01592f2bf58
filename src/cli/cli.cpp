#include "cli/cli.h"

#include <array>
#include <cstdio>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "games/game_folder.h"
#include "items/item_refs.h"
#include "items/item_texts.h"
#include "packages/package_export.h"
#include "packages/package_import.h"
#include "platform/file_toolkit.h"
#include "platform/text_encoding.h"
#include "platform/version.h"
#include "strings/dialogue_file.h"
#include "strings/save.h"
#include "strings/string_index.h"

namespace varnelle::cli {
namespace {

// The game a command works on.
struct Game {
  std::string folder;  // with its final separator; "" is the working directory
  DialogueTables tables;
  std::string override_folder;
  TextEncoding encoding = TextEncoding::Utf8();
  StringIndex index;
};

// A command's failure: the sentence for the user, and the exit status.
struct Failure {
  std::string message;
  int status = kFailed;
};

class Command {
 public:
  Command(const Invocation& inv, const Environment& env) : inv_(inv), env_(env), fs_(*env.fs) {}

  int Run() {
    switch (inv_.verb) {
      case Verb::kHelp:
        *env_.out << UsageText();
        return kDone;
      case Verb::kVersion:
        *env_.out << "varnelle-cli " << kVersionText << "\n";
        return kDone;
      default:
        break;
    }
    if (Status st = OpenGame(); !st.ok()) return Fail(st.message());
    switch (inv_.verb) {
      case Verb::kShow:
        return Show();
      case Verb::kSet:
        return Set();
      case Verb::kExport:
        return Export();
      case Verb::kImport:
        return Import();
      case Verb::kString:
        return Strings();
      default:
        return kUsage;
    }
  }

 private:
  int Fail(const std::string& message, int status = kFailed) {
    *env_.err << "varnelle-cli: " << message << "\n";
    return status;
  }

  // The game folder: --game DIR, else the one the game's installer registered, else the
  // working directory.
  Status OpenGame() {
    if (inv_.game) {
      std::string folder = *inv_.game;
      if (!fs_.IsFolder(folder)) {
        return Status::Error("the game folder " + folder + " does not exist");
      }
      if (folder.back() != '/' && folder.back() != '\\') folder += '/';
      game_.folder = folder;
    } else {
      game_.folder = FindGameFolder(fs_);
    }
    game_.tables = DialogueTablesIn(fs_, game_.folder);
    game_.override_folder = GameFile(fs_, game_.folder, "Override");
    const std::string encoding = inv_.encoding.value_or("windows-1252");
    auto named = TextEncoding::Named(encoding);
    if (!named) {
      return Status::Error("the encoding " + encoding + " is not one Varnelle knows (UTF-8, " +
                           "windows-1250 ... windows-1258, windows-874)");
    }
    game_.encoding = *named;
    VARNELLE_ASSIGN_OR_RETURN(game_.index, BuildStringIndex(fs_, game_.tables.main));
    return Status::Ok();
  }

  // The item file ITEM names: a file, or an item of the game found by its name.
  Result<std::string> FindItem(const std::string& word) {
    if (fs_.Exists(word) && !fs_.IsFolder(word)) return word;
    std::string name = word;
    if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
        !name.empty()) {
      if (name.size() > 4 && SameNameIgnoringCase(name.substr(name.size() - 4), ".ITM")) {
        name.resize(name.size() - 4);
      }
      if (fs_.IsFolder(game_.override_folder)) {
        VARNELLE_ASSIGN_OR_RETURN(auto found,
                                  FindNameIgnoringCase(fs_, game_.override_folder, name + ".ITM"));
        if (found) return JoinPath(game_.override_folder, *found);
      }
    }
    return Status::Error(word + " is neither an item file nor an item of the game (looked in " +
                         DisplayName(game_.override_folder) + ")");
  }

  // A text given on the command line: itself, @FILE or @- (standard input), as UTF-8.
  Result<std::string> ReadText(const std::string& given) {
    if (given.empty() || given[0] != '@') return given;
    if (given == "@-") {
      return std::string(std::istreambuf_iterator<char>(*env_.in),
                         std::istreambuf_iterator<char>());
    }
    auto bytes = ReadWholeFile(fs_, given.substr(1));
    if (!bytes) return bytes.status();
    return *bytes;
  }

  int Show() {
    auto path = FindItem(inv_.item);
    if (!path) return Fail(path.message());
    auto texts = OpenItemTexts(fs_, *path, game_.tables.main, game_.index);
    if (!texts) return Fail(texts.message());
    std::array<std::optional<std::string>, 4> shown;
    std::array<int64_t, 4> strrefs{};
    for (size_t k = 0; k < 4; ++k) {
      const ItemText& text = (*texts)[k];
      strrefs[k] = text.strref;
      if (text.missing == MissingText::kNone) shown[k] = game_.encoding.ToUtf8(text.bytes);
      if (text.missing == MissingText::kUnreadable)
        *env_.err << "varnelle-cli: " << text.why << "\n";
    }
    if (inv_.json) {
      std::ostream& o = *env_.out;
      o << "{\"item\": " << Json(*path) << ", \"strrefs\": [";
      for (size_t k = 0; k < 4; ++k) o << (k ? ", " : "") << strrefs[k];
      o << "], \"texts\": [";
      for (size_t k = 0; k < 4; ++k) o << (k ? ", " : "") << (shown[k] ? Json(*shown[k]) : "null");
      o << "]}\n";
    } else {
      for (size_t k = 0; k < 4; ++k) {
        *env_.out << kSlotTitles[k] << " (strref " << strrefs[k]
                  << "): " << (shown[k] ? *shown[k] : kMissingTextShown) << "\n";
      }
    }
    return kDone;
  }

  int Strings() {
    std::ostream& o = *env_.out;
    if (inv_.json) o << "{\"strings\": [";
    for (size_t i = 0; i < inv_.strrefs.size(); ++i) {
      const int64_t strref = inv_.strrefs[i];
      std::optional<std::string> text;
      if (game_.index.Has(strref)) {
        auto bytes = ExtractText(fs_, game_.tables.main, game_.index, strref);
        if (!bytes) return Fail(bytes.message());
        text = game_.encoding.ToUtf8(*bytes);
      }
      if (inv_.json) {
        o << (i ? ", " : "") << "{\"strref\": " << strref
          << ", \"text\": " << (text ? Json(*text) : "null") << "}";
      } else {
        o << strref << ": " << (text ? *text : kMissingTextShown) << "\n";
      }
    }
    if (inv_.json) o << "]}\n";
    return kDone;
  }

  // The texts to save, in the game's encoding: the ones given, the item's own for the others (a
  // missing text is saved as an empty one).
  Result<std::array<std::string, 4>> TextsToSave(const std::string& item_path) {
    VARNELLE_ASSIGN_OR_RETURN(const ItemTexts current,
                              OpenItemTexts(fs_, item_path, game_.tables.main, game_.index));
    std::array<std::string, 4> texts;
    for (size_t k = 0; k < 4; ++k) {
      if (!inv_.texts[k]) {
        texts[k] = current[k].bytes;
        continue;
      }
      auto given = ReadText(*inv_.texts[k]);
      if (!given) return given.status();
      auto bytes = game_.encoding.FromUtf8(*given);
      if (!bytes) {
        return Status::Error("The " + std::string(kSlotNames[k]) +
                             " cannot be saved: " + bytes.message());
      }
      texts[k] = std::move(*bytes);
    }
    return texts;
  }

  int Save(const std::string& item_path, const std::array<std::string, 4>& texts) {
    SaveOutcome outcome = SaveItemTexts(fs_, game_.tables, item_path, texts, game_.index);
    if (!outcome.status.ok()) return Fail(outcome.status.message());
    *env_.out << "Strings " << outcome.strrefs[0] << " to " << outcome.strrefs[3] << " added to "
              << DisplayName(game_.tables.main) << "; the previous file is "
              << DisplayName(outcome.backup_path) << ".\n";
    for (const std::string& note : outcome.notes) *env_.err << "varnelle-cli: " << note << "\n";
    return kDone;
  }

  int Set() {
    auto path = FindItem(inv_.item);
    if (!path) return Fail(NothingSaved(path.status()).message());
    auto texts = TextsToSave(*path);
    if (!texts) return Fail(NothingSaved(texts.status()).message());
    return Save(*path, *texts);
  }

  int Export() {
    auto path = FindItem(inv_.item);
    if (!path) return Fail(path.message());
    auto current = OpenItemTexts(fs_, *path, game_.tables.main, game_.index);
    if (!current) return Fail(current.message());
    PackageTexts texts;
    for (size_t k = 0; k < 4; ++k) texts[k] = (*current)[k].bytes;
    if (Status st = WritePackageFile(fs_, *path, inv_.output, texts); !st.ok()) {
      return Fail(st.message());
    }
    *env_.out << "Wrote " << inv_.output << ".\n";
    return kDone;
  }

  int Import() {
    auto imported = ImportPackage(fs_, inv_.package, game_.folder);
    if (!imported) return Fail(imported.message());
    *env_.out << "Installed " << imported->item_path << ".\n";
    if (!inv_.save) {
      *env_.err << "varnelle-cli: The item has been installed but its texts were not saved; "
                   "import with --save to save them.\n";
      return kDone;
    }
    return Save(imported->item_path, imported->texts);
  }

  // A JSON string.
  static std::string Json(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (c == '\n') {
        out += "\\n";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c == '\t') {
        out += "\\t";
      } else if (u < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
        out += escaped;
      } else {
        out += c;
      }
    }
    return out + "\"";
  }

  static constexpr std::array<const char*, 4> kSlotTitles = {
      "Unidentified name", "Identified name", "Unidentified description", "Identified description"};

  const Invocation& inv_;
  const Environment& env_;
  FileSystem& fs_;
  Game game_;
};

}  // namespace

int Main(const std::vector<std::string>& args, const Environment& env) {
  auto inv = ParseCommandLine(args);
  if (!inv) {
    *env.err << "varnelle-cli: " << inv.message() << "\nTry 'varnelle-cli --help'.\n";
    return kUsage;
  }
  return Command(*inv, env).Run();
}

}  // namespace varnelle::cli
