#include "cli/cli.h"

#include <array>
#include <cstdio>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "games/game_choice.h"
#include "games/game_folder.h"
#include "games/game_session.h"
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
    if (Status st = CheckLanguage(); !st.ok()) return Fail(st.message(), kUsage);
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

  // The game: --game DIR, else the folder the game's installer registered, else the working
  // directory.
  Status OpenGame() {
    const GameChoice choice = ChooseGameFolder(
        fs_, inv_.game, std::nullopt, [this] { return FindGameFolder(fs_); },
        env_.working_directory);
    if (choice.source == GameFolderSource::kNone) return Status::Error(choice.problem);
    LayoutOptions options = LayoutOptionsFromEnvironment();
    if (inv_.language) options.locale = *inv_.language;
    // Showing texts reads their entries straight from the table; only a save indexes it.
    VARNELLE_ASSIGN_OR_RETURN(game_,
                              DescribeOpenedGame(fs_, choice.folder, options, inv_.encoding));
    auto named = TextEncoding::Named(game_.layout.encoding);
    if (!named) {
      return Status::Error("the encoding " + game_.layout.encoding +
                           " is not one Varnelle knows (UTF-8, windows-1250 ... windows-1258, "
                           "windows-874); name the game's encoding with --encoding");
    }
    encoding_ = *named;
    return Status::Ok();
  }

  // --language names one of the game's languages; a game that has none takes no --language.
  Status CheckLanguage() const {
    if (!inv_.language || game_.layout.locale_source == LocaleSource::kChosen) {
      return Status::Ok();
    }
    const std::string& asked = *inv_.language;
    if (game_.layout.locales.empty()) {
      return Status::Error("--language " + asked +
                           ": the game has no languages to choose from (no lang folder); leave "
                           "--language out");
    }
    std::string known;
    for (const std::string& locale : game_.layout.locales) {
      known += (known.empty() ? "" : ", ") + locale;
    }
    return Status::Error("--language " + asked + ": the game has no such language; its languages "
                         "are " + known);
  }

  // The item ITEM names: a file, or an item of the game found by its name as the game finds it.
  Result<OpenedItem> FindItem(const std::string& word) {
    if (fs_.Exists(word) && !fs_.IsFolder(word)) {
      return OpenItemFile(fs_, game_, word, DisplayName(word));
    }
    const bool a_name = !word.empty() && word.find('/') == std::string::npos &&
                        word.find('\\') == std::string::npos;
    if (!a_name) return Status::Error(word + " is not an item file: it does not exist");
    auto item = OpenGameItem(fs_, game_, word);
    if (!item)
      return Status::Error(word +
                           " is neither an item file nor an item of the game: " + item.message());
    return item;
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
    auto item = FindItem(inv_.item);
    if (!item) return Fail(item.message());
    const ItemTexts* texts = &item->texts;
    std::array<std::optional<std::string>, 4> shown;
    std::array<int64_t, 4> strrefs{};
    for (size_t k = 0; k < 4; ++k) {
      const ItemText& text = (*texts)[k];
      strrefs[k] = text.strref;
      if (text.missing == MissingText::kNone) shown[k] = encoding_.ToUtf8(text.bytes);
      if (text.missing == MissingText::kUnreadable)
        *env_.err << "varnelle-cli: " << text.why << "\n";
    }
    if (inv_.json) {
      std::ostream& o = *env_.out;
      o << "{\"item\": " << Json(item->from_archive() ? item->name : item->path)
        << ", \"source\": " << Json(item->source) << ", \"strrefs\": [";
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
    auto texts = ReadStringsDirectly(fs_, game_.layout.dialogue, inv_.strrefs);
    if (!texts) return Fail(texts.message());
    std::ostream& o = *env_.out;
    if (inv_.json) o << "{\"strings\": [";
    for (size_t i = 0; i < inv_.strrefs.size(); ++i) {
      std::optional<std::string> text;
      if ((*texts)[i]) text = encoding_.ToUtf8(*(*texts)[i]);
      if (inv_.json) {
        o << (i ? ", " : "") << "{\"strref\": " << inv_.strrefs[i]
          << ", \"text\": " << (text ? Json(*text) : "null") << "}";
      } else {
        o << inv_.strrefs[i] << ": " << (text ? *text : kMissingTextShown) << "\n";
      }
    }
    if (inv_.json) o << "]}\n";
    return kDone;
  }

  // The texts to save, in the game's encoding: the ones given, the item's own for the others (a
  // text the item has none for is saved as an empty one; one the table could not give is
  // refused, so that a save never puts an empty text in place of one that is there).
  Result<std::array<std::string, 4>> TextsToSave(const ItemTexts& current) {
    std::array<std::string, 4> texts;
    for (size_t k = 0; k < 4; ++k) {
      if (!inv_.texts[k]) {
        if (current[k].missing == MissingText::kUnreadable) {
          return Status::Error("The " + std::string(kSlotNames[k]) +
                               " could not be read, so it cannot be kept: " + current[k].why);
        }
        texts[k] = current[k].bytes;
        continue;
      }
      auto given = ReadText(*inv_.texts[k]);
      if (!given) return given.status();
      auto bytes = encoding_.FromUtf8(*given);
      if (!bytes) {
        return Status::Error("The " + std::string(kSlotNames[k]) +
                             " cannot be saved: " + bytes.message());
      }
      texts[k] = std::move(*bytes);
    }
    return texts;
  }

  int Save(const ItemToSave& item, const std::array<std::string, 4>& texts) {
    // The index is read under the lock: another program's save may have grown the table since
    // this one first looked at it.
    auto lock = LockDialogueTables(fs_, game_.tables());
    if (!lock) return Fail(lock.message());
    game_.indexed = false;
    if (Status st = IndexGame(fs_, game_); !st.ok()) return Fail(NothingSaved(st).message());
    SaveOutcome outcome =
        SaveItemTexts(fs_, game_.tables(), item, texts, game_.index, lock->get());
    if (!outcome.status.ok()) return Fail(outcome.status.message());
    *env_.out << "Strings " << outcome.strrefs[0] << " to " << outcome.strrefs[3] << " added to "
              << DisplayName(game_.layout.dialogue) << "; the previous file is "
              << DisplayName(outcome.backup_path) << ".\n";
    if (item.archive_bytes) *env_.out << "The item was written to " << item.path << ".\n";
    for (const std::string& note : outcome.notes) *env_.err << "varnelle-cli: " << note << "\n";
    return kDone;
  }

  int Set() {
    auto item = FindItem(inv_.item);
    if (!item) return Fail(NothingSaved(item.status()).message());
    auto texts = TextsToSave(item->texts);
    if (!texts) return Fail(NothingSaved(texts.status()).message());
    return Save(item->ToSave(), *texts);
  }

  int Export() {
    auto item = FindItem(inv_.item);
    if (!item) return Fail(item.message());
    PackageTexts texts;
    for (size_t k = 0; k < 4; ++k) texts[k] = item->texts[k].bytes;
    Status st = item->from_archive()
                    ? WritePackageOfBytes(fs_, *item->archive_bytes, inv_.output, texts)
                    : WritePackageFile(fs_, item->path, inv_.output, texts);
    if (!st.ok()) return Fail(st.message());
    *env_.out << "Wrote " << inv_.output << ".\n";
    return kDone;
  }

  int Import() {
    // The game would not load an item of a name such as "VNHELM (1)": the user names it.
    const std::string package_name = DisplayName(inv_.package);
    const std::string own_name = ItemNameOfPackage(package_name);
    if (Status st = CheckItemName(own_name); !st && !inv_.item_name && package_name.size() >= 4) {
      return Fail(package_name + " was not installed: " + st.message() +
                  "; give the item a name with import PACKAGE --as NAME (" +
                  ProposedItemName(own_name) + ", for one)");
    }
    // A table that cannot take the texts is found before the item is installed.
    if (inv_.save) {
      if (Status st = IndexGame(fs_, game_); !st.ok()) {
        return Fail("Nothing was installed: " + st.message());
      }
    }
    ImportChoices choices;
    choices.override_name = DisplayName(game_.layout.override_folder);
    choices.item_name = inv_.item_name;
    choices.game_encoding = encoding_;
    if (inv_.package_encoding)
      choices.package_code_page = *TextEncoding::Named(*inv_.package_encoding);
    auto imported = ImportPackage(fs_, inv_.package, game_.folder(), choices);
    if (!imported) return Fail(imported.message());
    *env_.out << "Installed " << imported->item_path << ".\n";
    if (!inv_.save) {
      *env_.err << "varnelle-cli: The item has been installed but its texts were not saved; "
                   "import with --save to save them.\n";
      return kDone;
    }
    if (int status = Save(ItemToSave{imported->item_path, std::nullopt}, imported->texts);
        status != kDone) {
      *env_.err << "varnelle-cli: The item stays installed, but its texts were not saved; "
                   "save them with the set command.\n";
      return status;
    }
    return kDone;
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
  OpenedGame game_;
  TextEncoding encoding_ = TextEncoding::Utf8();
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
