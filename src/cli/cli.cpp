#include "cli/cli.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "archives/resource_key.h"
#include "checks/mod_checks.h"
#include "checks/personal_words.h"
#include "checks/speller.h"
#include "checks/whitespace.h"
#include "cli/check_command.h"
#include "cli/json.h"
#include "editor/editor.h"
#include "games/encoding.h"
#include "games/game_location.h"
#include "games/language_texts.h"
#include "games/opened_game.h"
#include "games/shared_texts.h"
#include "history/history_file.h"
#include "history/item_history.h"
#include "games/save_texts.h"
#include "items/item_refs.h"
#include "packages/mod_export.h"
#include "packages/mod_files.h"
#include "packages/package_export.h"
#include "packages/package_import.h"
#include "platform/file_toolkit.h"
#include "platform/folder_files.h"
#include "platform/text_encoding.h"
#include "platform/version.h"
#include "strings/dialogue_file.h"
#include "strings/item_texts.h"
#include "strings/save.h"
#include "strings/string_index.h"

namespace varnelle::cli {
namespace {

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
    if (Status st = CheckOtherLanguages(); !st.ok()) return Fail(st.message(), kUsage);
    if (Status st = CheckAllLanguages(); !st.ok()) return Fail(st.message(), kUsage);
    switch (inv_.verb) {
      case Verb::kShow:
        return Show();
      case Verb::kSet:
        return Set();
      case Verb::kExport:
        return Export();
      case Verb::kExportMod:
        return ExportAsMod();
      case Verb::kImport:
        return Import();
      case Verb::kString:
        return Strings();
      case Verb::kCheck:
        return Check();
      case Verb::kHistory:
        return History();
      case Verb::kRestore:
        return Restore();
      default:
        return kUsage;
    }
  }

 private:
  int Fail(const std::string& message, int status = kFailed) {
    PrintMessage(*env_.err, inv_.json, MessageKind::kError, message);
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
    // --encoding was checked with the command line; the user's language may name a code page
    // this system cannot convert, which is no reason to stop.
    std::string note;
    encoding_ = EncodingOrWestern(game_.layout.encoding, note);
    if (!note.empty()) {
      PrintMessage(*env_.err, inv_.json, MessageKind::kNote,
                   note + " Name the game's encoding with --encoding if that is not it.");
    }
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
    return Status::Error("--language " + asked + ": the game has no such language; its languages "
                         "are " + KnownLanguages());
  }

  std::string KnownLanguages() const {
    std::string known;
    for (const std::string& locale : game_.layout.locales) {
      known += (known.empty() ? "" : ", ") + locale;
    }
    return known;
  }

  // --also-languages names languages of the game, each spelled then as on disk.
  Status CheckOtherLanguages() {
    also_ = inv_.also_languages;
    for (std::string& asked : also_.locales) {
      const auto known = std::find_if(
          game_.layout.locales.begin(), game_.layout.locales.end(),
          [&](const std::string& locale) { return SameNameIgnoringCase(locale, asked); });
      if (game_.layout.locales.empty()) {
        return Status::Error("--also-languages " + asked +
                             ": the game has no languages to choose from (no lang folder); "
                             "leave --also-languages out");
      }
      if (known == game_.layout.locales.end()) {
        return Status::Error("--also-languages " + asked +
                             ": the game has no such language; its languages are " +
                             KnownLanguages());
      }
      asked = *known;
    }
    return Status::Ok();
  }

  // The item ITEM names. A bare name without a separator or an extension ("VNHELM") is an item
  // of the game, found by its name as the game finds it, even when a file of that name is in
  // the working directory; anything else is a file ("./VNHELM", "VNHELM.ITM"), and a bare name
  // with an extension that is no file there is an item's name too.
  Result<OpenedItem> FindItem(const std::string& word) { return FindItem(game_, word); }
  // The same with its texts those of the language `game` is in.
  Result<OpenedItem> FindItem(const OpenedGame& game, const std::string& word) {
    const bool bare = !word.empty() && word.find('/') == std::string::npos &&
                      word.find('\\') == std::string::npos;
    const bool item_name = bare && word.find('.') == std::string::npos;
    if (!item_name && fs_.Exists(word) && !fs_.IsFolder(word)) {
      return OpenItemFile(fs_, game, word, DisplayName(word));
    }
    if (!bare) return Status::Error(word + " is not an item file: it does not exist");
    auto item = OpenGameItem(fs_, game, word);
    if (!item)
      return Status::Error(word +
                           " is neither an item file nor an item of the game: " + item.message());
    return item;
  }

  // A text given on the command line: itself, @FILE or @- (standard input), as UTF-8. A text
  // read from a file or standard input loses one final line break, as a shell's $(cat FILE)
  // does: editors end a file with one, and echo a line with one, that is no part of the text.
  // Its other line breaks are written as the game's table writes its own (CR LF or LF), whatever
  // the editor that wrote the file uses, so that the game's texts (and a mod made of them) never
  // mix the two.
  Result<std::string> ReadText(const std::string& given) {
    if (given.empty() || given[0] != '@') return given;
    // Generous: the text is counted again in the game's encoding, in which a character may take
    // fewer bytes than in UTF-8.
    constexpr uint64_t kMaxGivenText = 4 * uint64_t{kMaxStringLength} + 2;
    std::string text;
    if (given == "@-") {
      if (!env_.in) return Status::Error("Standard input could not be read");
      std::vector<char> buffer(kCopyBlock);
      while (text.size() <= kMaxGivenText && env_.in->read(buffer.data(), buffer.size()).gcount()) {
        text.append(buffer.data(), static_cast<size_t>(env_.in->gcount()));
      }
      if (env_.in->bad()) return Status::Error("Standard input could not be read");
      if (text.size() > kMaxGivenText) {
        return Status::Error("Standard input is too large for a text (more than " +
                             std::to_string(kMaxGivenText) + " bytes)");
      }
    } else {
      VARNELLE_ASSIGN_OR_RETURN(text, ReadWholeFile(fs_, given.substr(1), kMaxGivenText, "a text"));
    }
    if (text.ends_with("\r\n")) {
      text.resize(text.size() - 2);
    } else if (text.ends_with('\n')) {
      text.pop_back();
    }
    if (text.find('\n') == std::string::npos) return text;
    VARNELLE_ASSIGN_OR_RETURN(const LineBreaks breaks,
                              LineBreaksOfTable(fs_, game_.layout.dialogue));
    return WithLineBreaks(text, breaks);
  }

  // A table that is not there, which the game could not start without.
  Status CheckTableIsThere() {
    const std::string& table = game_.layout.dialogue;
    if (IsFile(fs_, table)) return Status::Ok();
    return Status::Error(DisplayName(table) + " was not found in the game folder, so there are " +
                         "no texts to show.");
  }

  // --all-languages needs languages: an original game has its one table.
  Status CheckAllLanguages() const {
    if (!inv_.all_languages || !game_.layout.locales.empty()) return Status::Ok();
    return Status::Error("--all-languages: the game has no languages (no lang folder); leave "
                         "--all-languages out");
  }

  int Show() {
    auto item = FindItem(inv_.item);
    if (!item) return Fail(item.message());
    if (Status st = CheckTableIsThere(); !st.ok()) return Fail(st.message());
    if (inv_.all_languages) return ShowAllLanguages(*item);
    const ItemTexts* texts = &item->texts;
    std::array<std::optional<std::string>, 4> shown;
    std::array<int64_t, 4> strrefs{};
    for (size_t k = 0; k < 4; ++k) {
      const ItemText& text = (*texts)[k];
      strrefs[k] = text.strref;
      if (text.missing == MissingText::kNone) shown[k] = encoding_.ToUtf8(text.bytes);
      // A damaged table is no item without texts: nothing is shown as if it were.
      if (text.missing == MissingText::kUnreadable) return Fail(text.why);
    }
    if (inv_.json) {
      Json doc = {{"item", item->from_archive() ? item->name : item->path},
                  {"source", item->source},
                  {"strrefs", strrefs},
                  {"texts", Json::array()}};
      for (const auto& text : shown) doc["texts"].push_back(text ? Json(*text) : Json());
      doc["shared_with"] = SharingItems(*item);
      *env_.out << JsonLine(std::move(doc)) << "\n";
    } else {
      for (size_t k = 0; k < 4; ++k) {
        *env_.out << kSlotTitles[k] << " (strref " << strrefs[k]
                  << "): " << (shown[k] ? *shown[k] : kMissingTextShown) << "\n";
      }
    }
    return kDone;
  }

  // show --all-languages: every language's four texts, each marked as its own, the same as which
  // other languages, or missing. A language whose table is damaged is said and shows nothing;
  // the others are shown all the same, and the command fails.
  int ShowAllLanguages(const OpenedItem& item) {
    ItemRefs refs{};
    for (size_t k = 0; k < 4; ++k) refs[k] = item.texts[k].strref;
    const std::vector<LanguageTexts> rows = TextsInEveryLanguage(fs_, game_, refs);
    auto utf8 = [this](const std::optional<std::string>& bytes) {
      return bytes ? Json(encoding_.ToUtf8(*bytes)) : Json();
    };
    Json languages = Json::object();
    int status = kDone;
    for (const LanguageTexts& row : rows) {
      if (!row.problem.empty()) {
        PrintMessage(*env_.err, inv_.json, MessageKind::kError, row.problem);
        status = kFailed;
      }
      Json texts = Json::array();
      if (!inv_.json) *env_.out << row.locale << (row.in_use ? " (in use)" : "") << ":\n";
      for (size_t k = 0; k < 4 && row.problem.empty(); ++k) {
        const LanguageText& text = row.texts[k];
        if (inv_.json) {
          texts.push_back({{"strref", text.strref},
                           {"text", utf8(text.text)},
                           {"female_text", utf8(text.female)},
                           {"is", kStandingWords[static_cast<size_t>(text.standing)]},
                           {"same_as", text.same_as}});
          continue;
        }
        *env_.out << "  " << kSlotTitles[k] << " (strref " << text.strref
                  << "): " << (HasWords(text) ? encoding_.ToUtf8(*text.text) : kMissingTextShown)
                  << "  [" << StandingWords(text) << "]\n";
        if (text.female) {
          *env_.out << "  " << kSlotTitles[k] << ", female: " << encoding_.ToUtf8(*text.female)
                    << "\n";
        }
      }
      if (!inv_.json) continue;
      Json language = {{"in_use", row.in_use}, {"texts", std::move(texts)}};
      if (!row.problem.empty()) language["problem"] = row.problem;
      languages[row.locale] = std::move(language);
    }
    if (inv_.json) {
      *env_.out << JsonLine({{"item", item.from_archive() ? item.name : item.path},
                             {"source", item.source},
                             {"languages", std::move(languages)}})
                << "\n";
    }
    return status;
  }

  static bool HasWords(const LanguageText& text) { return text.text && !text.text->empty(); }

  // "own", "same as fr_FR, de_DE", "missing".
  static std::string StandingWords(const LanguageText& text) {
    std::string words = kStandingWords[static_cast<size_t>(text.standing)];
    for (size_t i = 0; i < text.same_as.size(); ++i) {
      words += (i == 0 ? " as " : ", ") + text.same_as[i];
    }
    return words;
  }

  // For show --json: for each text, the other items of the game that show it too; null, and
  // said, when the game's items cannot be listed.
  Json SharingItems(const OpenedItem& item) {
    auto rows = ListItemsWithNames(fs_, game_);
    if (!rows) {
      *env_.err << "varnelle-cli: The items that share these texts are not known: "
                << rows.message() << "\n";
      return Json();
    }
    ItemRefs refs{};
    for (size_t k = 0; k < 4; ++k) refs[k] = item.texts[k].strref;
    return ItemsSharingTexts(*rows, item.source.empty() ? "" : item.name, refs);
  }

  int Strings() {
    if (Status st = CheckTableIsThere(); !st.ok()) return Fail(st.message());
    auto texts = ReadStringsDirectly(fs_, game_.layout.dialogue, inv_.strrefs);
    if (!texts) return Fail(texts.message());
    Json strings = Json::array();
    for (size_t i = 0; i < inv_.strrefs.size(); ++i) {
      std::optional<std::string> text;
      if ((*texts)[i]) text = encoding_.ToUtf8(*(*texts)[i]);
      if (inv_.json) {
        strings.push_back({{"strref", inv_.strrefs[i]}, {"text", text ? Json(*text) : Json()}});
      } else {
        *env_.out << inv_.strrefs[i] << ": " << (text ? *text : kMissingTextShown) << "\n";
      }
    }
    if (inv_.json) *env_.out << JsonLine({{"strings", std::move(strings)}}) << "\n";
    return kDone;
  }

  int Check() {
    CheckRequest request;
    request.items = inv_.items;
    request.all = inv_.all;
    request.json = inv_.json;
    request.all_languages = inv_.all_languages;
    request.user_locale = LayoutOptionsFromEnvironment().user_locale;
    request.dictionary_folders = DictionaryFoldersFromEnvironment();
    request.settings_folder = SettingsFolderFromEnvironment();
    return RunCheck(
        fs_, game_, encoding_, request,
        [this](const OpenedGame& game, const std::string& word) { return FindItem(game, word); },
        *env_.out, *env_.err);
  }

  // The texts given on the command line, in the game's encoding; the others stay as the item
  // has them when the save reads it, under the game's lock.
  Result<TextsToSave> GivenTexts() {
    TextsToSave texts;
    for (size_t k = 0; k < 4; ++k) {
      if (!inv_.texts[k]) continue;
      auto given = ReadText(*inv_.texts[k]);
      if (!given) return given.status();
      if (inv_.tidy) *given = TidyText(*given);
      auto bytes = encoding_.FromUtf8(*given);
      if (!bytes) return CannotBe("saved", k, bytes.message());
      texts.texts[k] = std::move(*bytes);
    }
    return texts;
  }

  // The one save path: the game's lock, the table and the item read under it, the texts written.
  int Save(const ItemToSave& item, TextsToSave texts) {
    texts.also = also_;
    SaveOutcome outcome = SaveAndRecord(fs_, game_, item, texts, DataFolderFromEnvironment(),
                                        std::chrono::system_clock::now());
    if (!outcome.status.ok()) return Fail(outcome.status.message());
    // The window's sentence, a full stop after it.
    *env_.out << StringsAddedSentence(game_.tables(), outcome) << ".\n";
    if (item.archive_bytes) *env_.out << "The item was written to " << outcome.item_path << ".\n";
    if (!outcome.languages_sentence.empty()) *env_.out << outcome.languages_sentence << "\n";
    if (!outcome.languages_same.empty()) *env_.out << SameTextKeptSentence(outcome) << "\n";
    for (const std::string& note : outcome.notes) *env_.err << "varnelle-cli: " << note << "\n";
    return kDone;
  }

  // The languages that kept the same old text as the language edited, and the option that
  // gives them the new one.
  std::string SameTextKeptSentence(const SaveOutcome& outcome) const {
    std::vector<std::string> slots;
    for (const int slot : outcome.same_slots) slots.push_back(kSlotNames[static_cast<size_t>(slot)]);
    std::string locales;
    for (const std::string& l : outcome.languages_same) locales += (locales.empty() ? "" : ",") + l;
    const bool one = outcome.languages_same.size() == 1;
    const bool one_text = slots.size() == 1;
    return ListedAsWords(outcome.languages_same) + " showed the same " + ListedAsWords(slots) +
           " as " + game_.layout.locale + " did and kept " + (one_text ? "it" : "them") +
           "; give " + (one ? "it" : "them") + " the new " + (one_text ? "text" : "texts") +
           " too with --also-languages " + locales + ".";
  }

  int Set() {
    auto item = FindItem(inv_.item);
    if (!item) return Fail(NothingSaved(item.status()).message());
    auto texts = GivenTexts();
    if (!texts) return Fail(NothingSaved(texts.status()).message());
    const int status = Save(item->ToSave(), *texts);
    if (status == kDone && !item->spellings_note.empty()) {
      *env_.err << "varnelle-cli: " << item->spellings_note << "\n";
    }
    return status;
  }

  int Export() {
    auto item = FindItem(inv_.item);
    if (!item) return Fail(item.message());
    PackageTexts texts;
    for (size_t k = 0; k < 4; ++k) texts[k] = item->texts[k].bytes;
    Status st = WriteItemPackage(fs_, item->path, item->archive_bytes, inv_.output, texts);
    if (!st.ok()) return Fail(st.message());
    *env_.out << "Wrote " << inv_.output << ".\n";
    return kDone;
  }

  // Items and their texts as a mod for the installer players use. The command line knows no
  // user's name: the mod's author is --author, else "unknown". The texts are checked first, in
  // every language of the mod, and what is found is printed; --strict then writes nothing.
  // The items the history of saves names, each once, in the order they were first saved; an
  // item no longer in the game is left out and said.
  Result<std::vector<std::string>> ChangedItems() {
    VARNELLE_ASSIGN_OR_RETURN(const HistoryFile file,
                              HistoryFileOf(fs_, DataFolderFromEnvironment(), game_.folder()));
    VARNELLE_ASSIGN_OR_RETURN(const varnelle::History history, ReadHistory(fs_, file));
    std::vector<std::string> items;
    for (const std::string& word : varnelle::ChangedItems(history.records)) {
      if (FindItem(word)) {
        items.push_back(word);
      } else {
        const bool of_the_game = word.find_first_of("/\\") == std::string::npos;
        *env_.err << "varnelle-cli: " << (of_the_game ? word + ".ITM" : word)
                  << " is in the history of saves but no longer in the game; it is left out.\n";
      }
    }
    if (items.empty()) {
      return Status::Error("the history of saves (" + file.path +
                           ") names no item of this game changed with Varnelle.");
    }
    return items;
  }

  int ExportAsMod() {
    std::vector<std::string> words = inv_.items;
    if (inv_.changed) {
      auto changed = ChangedItems();
      if (!changed) {
        return Fail("The mod " + inv_.mod_name.value_or("") + " was not written: " +
                    changed.message());
      }
      for (const std::string& word : *changed) {
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
      }
    }
    std::vector<ItemForMod> items;
    for (const std::string& word : words) {
      auto item = FindItem(word);
      if (!item) return Fail(item.message());
      auto mod_item = ItemForModOf(*item);
      if (!mod_item) return Fail(mod_item.message());
      items.push_back(std::move(*mod_item));
    }
    ModOfItems mod;
    mod.mod_name = inv_.mod_name.value_or(DefaultModName(items.front().item_name));
    const std::string not_written = "The mod " + mod.mod_name + " was not written: ";
    const LayoutOptions options = LayoutOptionsFromEnvironment();
    auto mod_items = ModItemsOf(fs_, game_.layout, options, items, inv_.languages);
    if (!mod_items) return Fail(not_written + mod_items.message());
    mod.folder = inv_.output;
    mod.items = std::move(*mod_items);
    mod.author = inv_.author.value_or("");
    mod.replace = inv_.replace;
    mod.how_to_replace = "give --replace to replace it";
    // A folder the mod cannot go into is said before the texts are checked.
    if (Status st = CheckFolderToWriteIn(fs_, mod.folder); !st.ok()) {
      return Fail(not_written + st.message());
    }

    const ModFindings checked = CheckModTexts(
        fs_, game_.layout, mod,
        {options.user_locale, DictionaryFoldersFromEnvironment(), SettingsFolderFromEnvironment()});
    for (const ModFinding& finding : checked.findings) {
      *env_.err << "varnelle-cli: " << ModFindingLine(finding) << "\n";
    }
    for (const std::string& note : checked.notes) *env_.err << "varnelle-cli: " << note << "\n";
    if (inv_.strict && !checked.findings.empty()) {
      return Fail(not_written + FindingsCount(checked.findings.size()) +
                  ", and --strict was given.");
    }

    auto written = ExportMod(fs_, mod);
    if (!written) return Fail(written.message());
    std::string names;
    for (const ModLanguage& language : mod.items.front().languages) {
      names += (names.empty() ? "" : ", ") + language.name;
    }
    *env_.out << "Wrote the mod " << written->path;
    if (mod.items.size() > 1) *env_.out << " of " << mod.items.size() << " items";
    *env_.out << " (" << names << ").\n";
    for (const std::string& note : written->notes) *env_.err << "varnelle-cli: " << note << "\n";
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
    choices.replace = inv_.replace;
    choices.how_to_replace = "give --replace to replace it";
    // The item the package replaces: its texts are the ones the save changes.
    if (inv_.save && HasOtherLanguages(game_.layout)) {
      choices.refs_in_game = [this](const std::string& name) {
        return RefsOfGameItem(fs_, game_, name);
      };
    }
    if (inv_.package_encoding)
      choices.package_code_page = *TextEncoding::Named(*inv_.package_encoding);
    auto imported = ImportPackage(fs_, inv_.package, game_.folder(), choices);
    if (!imported) return Fail(imported.message());
    *env_.out << "Installed " << imported->item_path << ".\n";
    if (!imported->note.empty()) *env_.err << "varnelle-cli: " << imported->note << "\n";
    if (!inv_.save) {
      *env_.err << "varnelle-cli: The item has been installed but its texts were not saved; "
                   "import with --save to save them.\n";
      return kDone;
    }
    // The installed item still names the strings of the game it was packed in.
    ItemToSave item(imported->item_path);
    item.refs_from_another_game = true;
    item.replaced_refs = imported->replaced_refs;
    TextsToSave texts;
    for (size_t k = 0; k < 4; ++k) texts.texts[k] = imported->texts[k];
    if (int status = Save(item, texts); status != kDone) {
      *env_.err << "varnelle-cli: The item stays installed, but its texts were not saved; "
                   "save them with the set command.\n";
      return status;
    }
    return kDone;
  }

  // The saves recorded in the game's history, of one item or of all, oldest first.
  int History() {
    auto file = HistoryFileOf(fs_, DataFolderFromEnvironment(), game_.folder());
    if (!file) return Fail(file.message());
    std::string item_name;
    if (!inv_.item.empty()) {
      auto item = FindItem(inv_.item);
      // An item no longer in the game still has its history.
      const bool bare = inv_.item.find_first_of("/\\") == std::string::npos;
      if (!item && !bare) return Fail(item.message());
      item_name = item ? HistoryItemName(fs_, game_.layout, item->path, item->from_archive())
                       : UpperCaseName(inv_.item) + (HasExtension(inv_.item, ".ITM") ? "" : ".ITM");
    }
    auto history = ReadHistory(fs_, *file, item_name);
    if (!history) return Fail(history.message());
    const std::vector<int> versions = VersionNumbers(history->records);
    Json records = Json::array();
    for (size_t i = 0; i < history->records.size(); ++i) {
      const SaveRecord& r = history->records[i];
      if (inv_.json) {
        records.push_back({{"item", r.item},
                           {"version", versions[i]},
                           {"time", r.time},
                           {"file", r.file},
                           {"languages", r.languages},
                           {"changed", r.changed},
                           {"refs_before", r.refs_before},
                           {"refs_after", r.refs_after}});
      } else {
        *env_.out << SaveLine(r, versions[i]) << "\n";
      }
    }
    if (inv_.json) {
      *env_.out << JsonLine(std::move(records)) << "\n";
    } else if (history->records.empty()) {
      *env_.out << "No saves" << (item_name.empty() ? "" : " of " + item_name)
                << " are recorded in this game's history (" << file->path << ").\n";
    }
    if (const std::string skipped = SkippedLinesSentence(*history, *file); !skipped.empty()) {
      *env_.err << "varnelle-cli: " << skipped << "\n";
    }
    return kDone;
  }

  // Points the item at an earlier version's strrefs, or at the game's own copy's: no string is
  // added, and the restore is recorded in the history as a save is.
  int Restore() {
    auto item = FindItem(inv_.item);
    if (!item) return Fail(item.message());
    const std::string not_restored = item->name + " was not changed: ";
    ItemRefs refs{};
    std::string what;
    if (inv_.game_texts) {
      auto own = GameOwnRefs(fs_, game_, item->name);
      if (!own) return Fail(not_restored + own.message());
      if (!*own) return Fail(not_restored + "the game's archives hold no copy of it.");
      refs = **own;
      what = "the game's own texts";
    } else {
      auto file = HistoryFileOf(fs_, DataFolderFromEnvironment(), game_.folder());
      if (!file) return Fail(not_restored + file.message());
      const std::string name =
          HistoryItemName(fs_, game_.layout, item->path, item->from_archive());
      auto history = ReadHistory(fs_, *file, name);
      if (!history) return Fail(not_restored + history.message());
      auto versions =
          ItemVersions(fs_, history->records, game_.layout.dialogue, game_.layout.locale);
      if (!versions) return Fail(not_restored + versions.message());
      const auto version =
          std::find_if(versions->begin(), versions->end(),
                       [&](const ItemVersion& v) { return v.number == *inv_.version; });
      if (version == versions->end()) {
        return Fail(not_restored + "its history (" + file->path + ") has no version " +
                    std::to_string(*inv_.version) + "; varnelle-cli history " + item->name +
                    " lists them.");
      }
      if (version->any_gone()) {
        return Fail(not_restored + "the table no longer holds the texts of version " +
                    std::to_string(*inv_.version) +
                    " (it was put back from its backup, or shortened by another program).");
      }
      refs = version->refs;
      what = "the texts of version " + std::to_string(*inv_.version);
    }
    const SaveOutcome outcome = RestoreAndRecord(fs_, game_, item->ToSave(), refs,
                                                 DataFolderFromEnvironment(),
                                                 std::chrono::system_clock::now());
    if (!outcome.status.ok()) return Fail(outcome.status.message());
    *env_.out << item->name << " now shows " << what << ": strrefs " << outcome.strrefs[0] << ", "
              << outcome.strrefs[1] << ", " << outcome.strrefs[2] << ", " << outcome.strrefs[3]
              << ".\n";
    if (item->from_archive()) *env_.out << "The item was written to " << outcome.item_path << ".\n";
    for (const std::string& note : outcome.notes) *env_.err << "varnelle-cli: " << note << "\n";
    return kDone;
  }

  // "SW1H01.ITM version 2, 2026-12-14T10:31:05Z, into en_US: the identified name changed;
  // strrefs 0, 1, -1, 3 became 4, 5, 6, 7"
  static std::string SaveLine(const SaveRecord& r, int version) {
    std::string line = r.item + " version " + std::to_string(version) + ", " + r.time;
    for (size_t i = 0; i < r.languages.size(); ++i) line += (i ? ", " : ", into ") + r.languages[i];
    std::vector<std::string> changed;
    for (size_t k = 0; k < 4; ++k) {
      if (r.changed[k]) changed.push_back(kSlotNames[k]);
    }
    line += ": ";
    for (size_t i = 0; i < changed.size(); ++i) {
      line += (i == 0 ? "the " : i + 1 == changed.size() ? " and the " : ", the ") + changed[i];
    }
    line += changed.empty() ? "no text changed" : " changed";
    auto refs = [](const ItemRefs& refs) {
      return std::to_string(refs[0]) + ", " + std::to_string(refs[1]) + ", " +
             std::to_string(refs[2]) + ", " + std::to_string(refs[3]);
    };
    return line + "; strrefs " + refs(r.refs_before) + " became " + refs(r.refs_after);
  }

  // TextStanding's words, in its order.
  static constexpr std::array<const char*, 3> kStandingWords = {"own", "same", "missing"};

  static constexpr std::array<const char*, 4> kSlotTitles = {
      "Unidentified name", "Identified name", "Unidentified description", "Identified description"};

  const Invocation& inv_;
  const Environment& env_;
  FileSystem& fs_;
  OpenedGame game_;
  TextEncoding encoding_ = TextEncoding::Utf8();
  OtherLanguages also_;  // --also-languages, its locales spelled as on disk
};

}  // namespace

int Main(const std::vector<std::string>& args, const Environment& env) {
  auto inv = ParseCommandLine(args);
  if (!inv) {
    // A script that asked for JSON gets its mistake as JSON too, whatever else is wrong.
    const auto options_end = std::find(args.begin(), args.end(), "--");
    if (std::find(args.begin(), options_end, "--json") != options_end) {
      PrintMessage(*env.err, true, MessageKind::kError, inv.message());
    } else {
      *env.err << "varnelle-cli: " << inv.message() << "\nTry 'varnelle-cli --help'.\n";
    }
    return kUsage;
  }
  int status = Command(*inv, env).Run();
  const bool changes_files =
      inv->verb == Verb::kSet || inv->verb == Verb::kImport || inv->verb == Verb::kExport;
  // What was printed must have arrived (a full disk, a closed pipe, /dev/full): a script reads
  // the exit status, and a report it never got is no success. The system's reason is known only
  // when the last flush is what failed.
  const bool failed_before = !*env.out;
  errno = 0;
  const bool written = static_cast<bool>(env.out->flush());
  if (!written) {
    const int error = failed_before ? 0 : errno;
    PrintMessage(
        *env.err, inv->json, MessageKind::kError,
        "Standard output could not be written" +
            (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()) +
            ", so what the command printed is lost" +
            (status == kDone && changes_files ? "; the command's work itself was done." : "."));
    if (status == kDone) status = kFailed;
  }
  return status;
}

}  // namespace varnelle::cli
