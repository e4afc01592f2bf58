#include "editor/editor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "archives/game_items.h"
#include "archives/resource_key.h"
#include "checks/language.h"
#include "checks/markup.h"
#include "games/game_location.h"
#include "games/shared_texts.h"
#include "history/item_history.h"
#include "items/item_refs.h"
#include "packages/mod_files.h"
#include "packages/package_export.h"
#include "platform/file_toolkit.h"
#include "platform/folder_files.h"
#include "platform/version.h"
#include "strings/save.h"

namespace varnelle {
namespace {

std::string WorkingDirectory() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string() : here.string();
}

std::string Joined(const std::vector<std::string>& lines, const char* between) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : between) + line;
  return out;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(text.begin());
  return text;
}

// `context` with what is not given taken from the environment.
EditorContext WithDefaults(EditorContext context) {
  if (!context.find_game_folder) context.find_game_folder = FindGameFolder;
  if (!context.find_installed_games) {
    context.find_installed_games = [](FileSystem& fs) {
      return FindInstalledGames(fs, InstallSearchFromEnvironment(fs));
    };
  }
  if (context.working_directory.empty()) context.working_directory = WorkingDirectory();
  return context;
}

}  // namespace

Prompt OtherLanguagesQuestion(const SameOldTexts& same, const std::string& edited) {
  std::vector<std::string> languages;
  for (const std::string& locale : same.locales) languages.push_back(LanguageCaption(locale));
  std::vector<std::string> slots;
  for (const int slot : same.in_slots) slots.push_back(kSlotNames[static_cast<size_t>(slot)]);
  const bool one = languages.size() == 1;
  const std::string texts = slots.size() == 1 ? "text" : "texts";
  return Prompt{"Other Languages",
                ListedAsWords(languages) + (one ? " shows" : " show") + " the same " +
                    ListedAsWords(slots) + " as " + LanguageCaption(edited) + " did. Give " +
                    (one ? "it" : "them") + " the new " + texts + " too?",
                Buttons::kYesNoCancel, true, Answer::kNo, MessageKind::kWarning};
}

Prompt ModFindingsQuestion(const ModFindings& found) {
  // Enough to see what kind of slips they are; the command line lists them all.
  constexpr size_t kLinesShown = 12;
  std::string text = "The check of the mod's texts found " + FindingsCount(found.findings.size()) +
                     ":\n";
  for (size_t i = 0; i < found.findings.size() && i < kLinesShown; ++i) {
    text += "\n" + ModFindingLine(found.findings[i]);
  }
  if (found.findings.size() > kLinesShown) {
    text += "\n... and " + std::to_string(found.findings.size() - kLinesShown) + " more.";
  }
  for (const std::string& note : found.notes) text += "\n\n" + note;
  text += "\n\nExport the mod anyway?";
  Prompt question{"Export as Mod", text, Buttons::kYesNo, true, Answer::kNo,
                  MessageKind::kWarning};
  question.yes_caption = "Export Anyway";
  question.no_caption = "Cancel";
  return question;
}

Prompt SaveOverQuestion(const std::string& item_name) {
  return Prompt{"Item Changed",
                item_name +
                    " was saved by another program since Varnelle showed its texts. Save your "
                    "changes over that program's texts?",
                Buttons::kYesNo, true, Answer::kNo, MessageKind::kWarning};
}

std::string StringsAddedSentence(const DialogueTables& tables, const SaveOutcome& outcome) {
  std::string said = "Strings " + std::to_string(outcome.strrefs.front()) + " to " +
                     std::to_string(outcome.strrefs.back()) + " added to ";
  if (!tables.female.empty()) said += DisplayName(tables.female) + " and ";
  return said + DisplayName(tables.main) + "; the previous file is " +
         DisplayName(outcome.backup_path);
}

Editor::Editor(EditorContext context)
    : context_(WithDefaults(std::move(context))),
      session_(*context_.fs, context_.layout_options, context_.working_directory) {}

Editor::~Editor() = default;

void Editor::SetListener(std::function<void(unsigned)> listener) {
  listener_ = std::move(listener);
}

void Editor::Notify(unsigned changes) {
  if (listener_ && changes != 0) listener_(changes);
}

// ---- Start-up and the game

void Editor::LoadGame() {
  // An item of a game's override opens in its own game, whatever game would be in use: its
  // texts are that game's strings.
  std::optional<std::string> game = context_.command_line_game;
  if (context_.command_line_file) {
    command_line_file_ =
        ReadFileArgument(fs(), *context_.command_line_file, context_.working_directory);
    if (*command_line_file_ && !(*command_line_file_)->game_folder.empty()) {
      game = (*command_line_file_)->game_folder;
    }
  }
  const GameChoice choice = ChooseGameFolder(
      fs(), game, context_.settings->RememberedGameFolder(),
      [this] { return context_.find_game_folder(fs()); }, context_.working_directory);
  if (!choice.problem.empty()) prompts().ShowError(choice.problem);
  OpenGameFolder(choice.folder, choice.source != GameFolderSource::kNone);
}

void Editor::OpenCommandLineFile(const RunDialog<ImportStart, ImportForm>& import) {
  if (!command_line_file_) return;
  const Result<FileArgument> file = std::move(*command_line_file_);
  command_line_file_.reset();  // once
  if (!file) {
    prompts().ShowError(file.message());
  } else if (file->kind == FileArgumentKind::kItem) {
    (void)OpenItem(file->path, DisplayName(file->path));
  } else {
    ImportItem(file->path, import);
  }
}

void Editor::IndexTable() {
  if (!session_.NeedsIndex()) return;
  if (Status st = session_.Index(); !st.ok()) {
    // No strings until the table is mended, and the user hears of it once.
    prompts().ShowError(st.message());
    return;
  }
  Notify(kTableIndexed);
}

void Editor::OpenGameFolder(const std::string& folder, bool any) {
  game_items_.reset();
  const std::string note =
      session_.Open(folder, any, any ? context_.settings->ChoicesFor(folder) : GameSelection{});
  if (!note.empty()) prompts().ShowError(note);
  Notify(kLanguagesChanged | kTitleChanged | kCommandsChanged);
  if (const auto sentence = session_.NoTableSentence()) ShowMessage(sentence->text, sentence->path);
  Notify(kGameChanged);
}

std::vector<Finding> Editor::Findings(CheckContext context) const {
  std::vector<Finding> findings;
  if (!item_open_) return findings;
  // Length and characters only against the encoding the game's texts are known to be in.
  if (!session_.layout().encoding.empty()) context.encoding = encoding();
  context.reads_colour = GameReadsColour(session_.layout());
  for (int slot = 0; slot < 4; ++slot) {
    const std::optional<std::string> text =
        ShowsMissingText(slot) ? std::nullopt : std::optional<std::string>(Text(slot));
    for (Finding& f : CheckTextBeingWritten(slot, text, context)) {
      // A missing text says which strref is missing, and why.
      if (f.kind == FindingKind::kMissingText) {
        if (std::string why = MissingTextSentence(slot); !why.empty()) f.message = std::move(why);
      }
      findings.push_back(std::move(f));
    }
    // The box shows every line break as "\n"; a text left alone is saved with the line endings
    // it came with, an edited one with CR LF throughout (BytesOf).
    const std::optional<std::string>& filled = texts_.FilledBytes(slot);
    if (filled && !texts_.Edited(slot)) {
      if (auto mixed = MixedLineEndingsOf(slot, *filled)) {
        mixed->message += " Edited, it is saved with CR LF throughout.";
        findings.push_back(*mixed);
      }
    }
  }
  return findings;
}

std::vector<LanguageChoice> Editor::LanguageChoices() const {
  return session_.LanguageChoices(context_.settings->ChoicesFor(game_folder()).locale);
}

void Editor::ChooseLanguage(const std::string& locale) {
  GameSelection selection = context_.settings->ChoicesFor(game_folder());
  // The same choice again changes nothing; texts not saved are offered a save first, and
  // Cancel keeps the language in use.
  if (locale == selection.locale || !MaySetItemAside()) {
    Notify(kLanguagesChanged);
    return;
  }
  selection.folder = game_folder();
  selection.locale = locale;
  context_.settings->Remember(selection);
  const OpenedItem item = item_;
  const bool reopen = item_open_;
  ClearItem();
  item_ = OpenedItem{};
  OpenGameFolder(selection.folder, true);
  IndexTable();
  if (!reopen) return;
  // The item is the same file in every language: shown again with the texts of this one.
  auto again = item.from_archive() ? varnelle::OpenGameItem(fs(), game(), item.name)
                                   : OpenItemFile(fs(), game(), item.path, item.name);
  if (!again) {
    prompts().ShowError(again.message());
    Notify(kTitleChanged);
    return;
  }
  ShowItem(std::move(*again));
}

void Editor::ChooseGame(const RunDialog<GameFolderStart, GameSelection>& run) {
  if (!MaySetItemAside()) return;
  GameFolderStart start;
  start.in_use = GameInUse();
  start.found = context_.find_installed_games(fs());
  start.choices = [this](const std::string& folder) {
    return ChoicesForFolder(fs(), folder, context_.settings->ChoicesFor(folder),
                            context_.layout_options);
  };
  bool used = false;
  run(start, [&](const GameSelection& selection) { return used = UseGame(selection); });
  if (!used) CommandCancelled();
}

bool Editor::UseGame(const GameSelection& selection) {
  if (Status st = CheckGameFolder(fs(), selection.folder); !st.ok()) {
    prompts().ShowError(st.message());
    return false;
  }
  context_.settings->Remember(selection);
  // The item open belongs to the game before: it is closed first.
  ClearItem();
  item_ = OpenedItem{};
  OpenGameFolder(selection.folder, true);
  IndexTable();
  return true;
}

// ---- What a face shows

std::string Editor::ItemShownName() const {
  return item_.name.empty() ? DisplayName(item_.path) : item_.name;
}

std::string Editor::Title() const {
  std::string title = kProgramTitle;
  if (session_.name()) title += " - " + *session_.name();
  if (item_open_) title += " - " + ItemShownName() + (HasUnsavedTexts() ? "*" : "");
  return title;
}

CommandStates Editor::Commands() const {
  CommandStates states;
  states.save = item_open_;
  states.close = item_open_ && !busy_;
  states.export_item = item_open_;
  states.export_mod = item_open_;
  states.findings = item_open_;
  states.history = item_open_ && !busy_;
  // What is typed with no item open could never be saved: the boxes take no typing then, nor
  // while an export or import works on the game's files.
  states.texts_editable = item_open_ && !busy_;
  states.insert_token = states.texts_editable;
  states.languages = session_.HasLanguages();
  return states;
}

bool Editor::HasUnsavedTexts() const {
  if (!item_open_) return false;  // nothing typed then can be saved
  return import_unsaved_ || texts_.AnyEdited();
}

ByteCount Editor::ByteCountOf(std::optional<int> slot) const {
  return texts_.CountOf(slot, encoding());
}

Result<std::array<std::string, 4>> Editor::TextBytes(const char* verb) const {
  return texts_.AllBytes(encoding(), verb);
}

// The texts a save writes: those the user edited, and those the item did not give (every one
// of an import not saved yet, whose item names none of them here; one a face filled in by
// itself); the others each table keeps as the item has them.
Result<TextsToSave> Editor::TextsToSaveNow() const {
  TextsToSave texts;
  for (size_t k = 0; k < texts.texts.size(); ++k) {
    const int slot = static_cast<int>(k);
    const bool from_item = texts_.FilledBytes(slot) || texts_.ShowsMissingText(slot);
    if (!import_unsaved_ && !texts_.Edited(slot) && from_item) continue;
    auto bytes = texts_.BytesOf(slot, encoding());
    if (!bytes) return CannotBe("saved", k, bytes.message());
    texts.texts[k] = std::move(*bytes);
  }
  return texts;
}

// The item as the window shows it: its references as shown, so that the save notices another
// program's save of it; an import not saved yet, with the references of the item it replaced.
ItemToSave Editor::ItemToSaveNow() const {
  ItemToSave item = item_.ToSave();
  if (import_unsaved_) {
    item.refs_from_another_game = true;
    item.replaced_refs = import_replaced_refs_;
    return item;
  }
  ItemRefs shown{};
  for (size_t k = 0; k < shown.size(); ++k) shown[k] = item_.texts[k].strref;
  item.shown_refs = shown;
  return item;
}

// Languages that show the same old text as the one edited keep it unless the user says they
// take the change too: Yes passes it on, No keeps theirs, Cancel (nullopt) saves nothing.
std::optional<OtherLanguages> Editor::AskAboutOtherLanguages(const ItemToSave& item,
                                                             const TextsToSave& texts) {
  OtherLanguages also;
  const std::optional<ItemRefs>& old_refs =
      item.refs_from_another_game ? item.replaced_refs : item.shown_refs;
  if (!old_refs) return also;
  auto same = LanguagesShowingTheSameText(fs(), session_.game(), *old_refs, texts.texts);
  // A table that cannot be read now is the save's to report.
  if (!same || same->locales.empty()) return also;
  switch (prompts().Show(OtherLanguagesQuestion(*same, session_.layout().locale))) {
    case Answer::kYes:
      also.pass_on = PassOn::kSame;
      return also;
    case Answer::kNo:
      return also;
    default:
      return std::nullopt;
  }
}

// After a save: the item names the new strings, and a box the user left alone shows what the
// item now shows there (another program's text, where it saved the item meanwhile).
void Editor::TakeSavedTexts(const SaveOutcome& outcome, const TextsToSave& texts) {
  unsigned replaced = 0;
  for (size_t k = 0; k < 4; ++k) {
    item_.texts[k] = ItemText{outcome.strrefs[k], outcome.texts[k], MissingText::kNone, ""};
    const int slot = static_cast<int>(k);
    if (texts.texts[k]) {
      texts_.Saved(slot, *texts.texts[k]);
    } else if (!(texts_.ShowsMissingText(slot) && outcome.texts[k].empty()) &&
               texts_.FilledBytes(slot) != outcome.texts[k]) {
      FillBytes(static_cast<int>(k), outcome.texts[k]);
      replaced |= TextReplaced(static_cast<int>(k));
    }
  }
  item_.path = outcome.item_path;
  Notify(replaced | kTitleChanged);
  FindSharingItems();
}

std::optional<ItemRefs> Editor::RefsShown() const {
  if (!item_open_ || import_unsaved_) return std::nullopt;
  ItemRefs refs{};
  for (size_t k = 0; k < refs.size(); ++k) refs[k] = item_.texts[k].strref;
  return refs;
}

void Editor::FindSharingItems() {
  std::array<std::vector<std::string>, 4> found;
  if (const std::optional<ItemRefs> refs = RefsShown()) {
    if (!game_items_) {
      // Only a help: a game whose items cannot be listed shows no note.
      auto rows = ListItemsWithNames(fs(), game());
      game_items_ = rows ? std::move(*rows) : std::vector<ItemRow>();
    }
    const std::string resref = item_.source.empty() ? "" : item_.name;
    // The item's own row follows its saves and restores, so that another item opened later is
    // not told it shares a text this one no longer shows.
    std::string stem = UpperCaseName(resref);
    if (stem.ends_with(".ITM")) stem.resize(stem.size() - 4);
    for (ItemRow& row : *game_items_) {
      if (!stem.empty() && UpperCaseName(row.resref) == stem) row.refs = *refs;
    }
    found = ItemsSharingTexts(*game_items_, resref, *refs);
  }
  if (found == sharing_) return;
  sharing_ = std::move(found);
  Notify(kSharingChanged);
}

SharingNote Editor::TextSharingNote(int slot) const {
  if (slot < 0 || slot > 3) return {};
  return SharingNoteOf(sharing_[static_cast<size_t>(slot)]);
}

// ---- The status bar

void Editor::SetPanel(const std::string& text) {
  status_.SetPanel(text);
  Notify(kStatusChanged);
}

void Editor::ShowMessage(const std::string& text, const std::string& path) {
  status_.Say(text, path);
  Notify(kStatusChanged);
}

void Editor::ClearMessage() {
  if (status_.Clear()) Notify(kStatusChanged);
}

void Editor::SayTableNote() {
  if (status_.SayNote()) Notify(kStatusChanged);
}

void Editor::SayNote(const std::string& text) {
  if (!status_.message()) ShowMessage(text);
}

// ---- What the user did

void Editor::TextChanged(int slot, const std::string& text, TextSource source) {
  if (!texts_.Change(slot, text, source) || source == TextSource::kFill) return;
  ClearMessage();
  Notify(kTitleChanged);
}

void Editor::MovedToAnotherBox() { ClearMessage(); }

void Editor::SetBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Notify(kCommandsChanged);
}

// ---- The texts

void Editor::FillBytes(int slot, const std::string& bytes) {
  texts_.FillBytes(slot, bytes, encoding());
}

void Editor::FillText(int slot, const ItemText& text, bool& reported) {
  if (text.missing == MissingText::kNone) {
    FillBytes(slot, text.bytes);
    return;
  }
  texts_.FillMissing(slot);
  // A reference outside the table is common and harmless; a table that cannot give a string it
  // indexed is damaged, which the user must hear of once.
  if (text.missing == MissingText::kUnreadable && !reported) {
    prompts().ShowError(text.why);
    reported = true;
  }
}

std::string Editor::MissingTextSentence(int slot) const {
  // An import not saved shows the package's texts, which no strref of this game names.
  if (!item_open_ || import_unsaved_ || slot < 0 || slot > 3 || !ShowsMissingText(slot)) return "";
  const ItemText& text = item_.texts[static_cast<size_t>(slot)];
  return text.missing == MissingText::kNone ? "" : MissingTextMessage(text);
}

void Editor::ShowItem(OpenedItem item) {
  item_ = std::move(item);
  import_unsaved_ = false;
  bool reported = false;
  for (int k = 0; k < 4; ++k) FillText(k, item_.texts[static_cast<size_t>(k)], reported);
  item_open_ = true;
  status_.SetPanel(item_.name);
  status_.Clear();
  // An item of the game's archives: where it comes from, and where a save will put it.
  if (item_.from_archive()) {
    ShowMessage(item_.name + " from " + item_.source + "; a save puts it in " +
                DisplayName(session_.layout().override_folder));
  }
  SayTableNote();
  Notify(kItemChanged | kTextsReplaced | kCommandsChanged | kStatusChanged | kTitleChanged);
  FindSharingItems();
}

void Editor::ClearItem() {
  texts_.Clear();
  status_.SetPanel(std::string());
  status_.Clear();
  import_unsaved_ = false;
  item_open_ = false;
  Notify(kItemChanged | kTextsReplaced | kCommandsChanged | kStatusChanged | kTitleChanged);
  FindSharingItems();
}

void Editor::CheckTable() {
  IndexTable();
  auto changed = session_.TableChanged();
  if (changed && !*changed) return;
  if (!changed) {
    prompts().ShowError(changed.message());
  } else {
    status_.NoteForNext(session_.TableReadAgainNote());
  }
  // Another program changed the game: its items are listed again when next needed.
  game_items_.reset();
  RefreshItemTexts();
}

void Editor::RefreshItemTexts() {
  // An import not saved shows the package's texts, which no table gave.
  if (!item_open_ || import_unsaved_) return;
  // The item as it is now: the other program may have pointed it at other strings.
  auto refs = item_.archive_bytes ? ItemRefsOf(*item_.archive_bytes, item_.name)
                                  : ReadItemRefs(fs(), item_.path);
  ItemRefs now{};
  for (size_t k = 0; k < now.size(); ++k) now[k] = refs ? (*refs)[k] : item_.texts[k].strref;
  const ItemTexts texts = game().LookUp(fs(), now);
  bool reported = false;
  unsigned replaced = 0;
  for (int k = 0; k < 4; ++k) {
    const auto slot = static_cast<size_t>(k);
    if (texts_.Edited(k)) continue;
    item_.texts[slot] = texts[slot];
    FillText(k, texts[slot], reported);
    replaced |= TextReplaced(k);
  }
  // A text put in a box is a change of the texts, which moves on from the last sentence.
  if (replaced) status_.Clear();
  Notify(replaced | kStatusChanged | kTitleChanged);
  FindSharingItems();
}

// ---- Questions before an item is set aside

std::optional<Prompt> Editor::QuestionBefore() const {
  if (!HasUnsavedTexts()) return std::nullopt;
  return Prompt{"Save Changes", "Save the changes to " + ItemShownName() + "?",
                Buttons::kYesNoCancel, true, Answer::kYes, MessageKind::kWarning};
}

bool Editor::Answered(Answer answer) {
  switch (answer) {
    case Answer::kYes:
      return Save();
    case Answer::kNo:
      return true;
    default:
      return false;
  }
}

bool Editor::MaySetItemAside() {
  const std::optional<Prompt> question = QuestionBefore();
  if (!question) return true;
  return Answered(prompts().Show(*question));
}

bool Editor::MayExit() {
  // With texts not saved, the save question is the quit question: whatever its answer, a second
  // question would only ask again what the user just decided.
  if (QuestionBefore()) return MaySetItemAside();
  return prompts().AskYesNo("Exit Program", "Are you sure you want to quit ?");
}

// ---- Commands

void Editor::CommandCancelled() { SayTableNote(); }

template <class Written>
std::optional<Written> Editor::Busy(const std::function<Result<Written>()>& work) {
  SetBusy(true);
  Result<Written> result = work();
  if (!result) {
    // What failed changed nothing: the item stays open and editable, the dialog for another try.
    prompts().ShowError(result.message());
    SetBusy(false);
    return std::nullopt;
  }
  return std::move(*result);
}

void Editor::ChooseItemFile(const RunDialog<std::string, FileForm>& run) {
  if (!MaySetItemAside()) return;
  bool opened = false;
  run(game_folder(), [&](const FileForm& file) {
    return opened = OpenItem(JoinPath(file.folder, file.name), file.name);
  });
  if (!opened) CommandCancelled();
}

bool Editor::OpenItem(const std::string& path, const std::string& name) {
  CheckTable();
  auto item = OpenItemFile(fs(), game(), path, name);
  if (!item) {
    prompts().ShowError(item.message());
    SayTableNote();
    return false;
  }
  ShowItem(std::move(*item));
  return true;
}

std::optional<std::vector<ItemRow>> Editor::GameItems() {
  CheckTable();
  auto rows = ListItemsWithNames(fs(), game());
  if (!rows) {
    prompts().ShowError(rows.message());
    SayTableNote();
    return std::nullopt;
  }
  return std::move(*rows);
}

void Editor::ChooseGameItem(const RunDialog<ItemSearch, size_t>& run) {
  if (!MaySetItemAside()) return;
  const std::optional<std::vector<ItemRow>> rows = GameItems();
  if (!rows) return;
  bool opened = false;
  run(ItemSearch(*rows, encoding(), ChangedRows(*rows)), [&](size_t row) {
    if (row >= rows->size()) return false;
    const ItemRow& chosen = (*rows)[row];
    // An item whose archive is missing is said, and the list stays.
    if (!chosen.available) {
      prompts().ShowError(chosen.problem);
      return false;
    }
    return opened = OpenGameItem(chosen.resref);
  });
  if (!opened) CommandCancelled();
}

bool Editor::OpenGameItem(const std::string& resref) {
  // The table may have changed again while the list was open.
  CheckTable();
  auto item = varnelle::OpenGameItem(fs(), game(), resref);
  if (!item) {
    prompts().ShowError(item.message());
    SayTableNote();
    return false;
  }
  ShowItem(std::move(*item));
  return true;
}

bool Editor::Save() {
  if (!Commands().save) return false;
  // Every text must fit the game's encoding before anything is written.
  auto texts = TextsToSaveNow();
  if (!texts) {
    prompts().ShowError(NothingSaved(texts.status()).message());
    SayTableNote();
    return false;
  }
  ItemToSave item = ItemToSaveNow();
  const std::optional<OtherLanguages> also = AskAboutOtherLanguages(item, *texts);
  if (!also) return false;
  texts->also = *also;
  ClearMessage();
  const std::string before = status_.panel();
  SetPanel("WAIT....");
  // The save reads the table and the item again under the game's lock: the new strings go after
  // whatever another program added meanwhile, and the texts the user left alone are the item's
  // as they are then.
  SaveOutcome outcome = SaveAndRecord(fs(), session_.game(), item, *texts, context_.data_folder,
                                      std::chrono::system_clock::now());
  while (outcome.item_changed) {
    SetPanel(before);
    if (prompts().Show(SaveOverQuestion(item_.name)) != Answer::kYes) break;
    SetPanel("WAIT....");
    item.shown_refs = outcome.found_refs;
    outcome = SaveAndRecord(fs(), session_.game(), item, *texts, context_.data_folder,
                            std::chrono::system_clock::now());
  }
  SetPanel(before);
  if (outcome.table_read_again) status_.NoteForNext(session_.TableReadAgainNote());
  if (outcome.item_changed) {
    // No: nothing saved, and the boxes the user left alone show the other program's texts.
    RefreshItemTexts();
    ShowMessage("Nothing was saved.");
    return false;
  }
  if (!outcome.status.ok()) {
    prompts().ShowError(outcome.status.message());
    SayTableNote();
    return false;
  }
  // The texts now are what the item shows; an item of the archives is now a file in override.
  const bool was_in_archive = item_.from_archive();
  const std::array<std::vector<std::string>, 4> shared_before = sharing_;
  TakeSavedTexts(outcome, *texts);
  SettleSavedItem(item_);
  import_unsaved_ = false;
  import_replaced_refs_.reset();
  std::string said = StringsAddedSentence(session_.game().tables(), outcome);
  if (was_in_archive) {
    said += "; " + item_.name + " is now in " + DisplayName(session_.layout().override_folder);
  }
  if (!outcome.languages_sentence.empty()) said += ". " + outcome.languages_sentence;
  std::array<bool, 4> changed{};
  for (size_t k = 0; k < 4; ++k) changed[k] = texts->texts[k].has_value();
  if (const std::string keep = KeepOldTextSentence(shared_before, changed); !keep.empty()) {
    said += ". " + keep;
  }
  ShowMessage(said);
  prompts().Beep();
  prompts().ShowDone();
  // What the save put right on its way (a wrong count, a female table brought in step), and
  // the other spellings of the item in override, which the game does not load.
  if (!item_.spellings_note.empty()) outcome.notes.push_back(item_.spellings_note);
  if (!outcome.notes.empty()) prompts().ShowNote("Save Item Text", Joined(outcome.notes, "\n\n"));
  return true;
}

bool Editor::CloseItem() {
  if (!Commands().close || !MaySetItemAside()) return false;
  ClearItem();
  return true;
}

// ---- History

void Editor::ShowHistory(const RunDialog<ItemHistoryList, size_t>& run) {
  if (!Commands().history) return;
  CheckTable();
  const ItemHistoryList list =
      ItemHistoryOf(fs(), game(), item_, RefsShown(), encoding(), context_.data_folder);
  bool restored = false;
  run(list, [&](size_t row) {
    if (row >= list.rows.size()) return false;
    const HistoryRow& chosen = list.rows[row];
    if (!chosen.restorable) {
      prompts().ShowError(chosen.why_not);
      return false;
    }
    // Texts not saved are saved or dropped first, as before another item is opened.
    if (!MaySetItemAside()) return false;
    return restored = RestoreTexts(chosen.refs, chosen.what);
  });
  if (!restored) CommandCancelled();
}

bool Editor::RestoreTexts(const ItemRefs& refs, const std::string& what) {
  if (!Commands().history) return false;
  ClearMessage();
  const std::string before = status_.panel();
  SetPanel("WAIT....");
  // Under the game's lock, as a save: the item as it is then, written crash-safely.
  SaveOutcome outcome = RestoreAndRecord(fs(), session_.game(), ItemToSaveNow(), refs,
                                         context_.data_folder, std::chrono::system_clock::now());
  SetPanel(before);
  if (outcome.table_read_again) status_.NoteForNext(session_.TableReadAgainNote());
  if (!outcome.status.ok()) {
    prompts().ShowError(outcome.status.message());
    // Another program saved the item meanwhile: the boxes show what it holds now.
    if (outcome.item_changed) RefreshItemTexts();
    SayTableNote();
    return false;
  }
  const bool was_in_archive = item_.from_archive();
  OpenedItem restored = item_;
  SettleSavedItem(restored);
  restored.path = outcome.item_path;
  restored.texts = game().LookUp(fs(), outcome.strrefs);
  import_replaced_refs_.reset();
  ShowItem(std::move(restored));
  std::string said = item_.name + " now shows " + what + " (strrefs ";
  for (size_t k = 0; k < 4; ++k) said += (k ? ", " : "") + std::to_string(outcome.strrefs[k]);
  said += "); no string was added";
  if (was_in_archive) {
    said += "; " + item_.name + " is now in " + DisplayName(session_.layout().override_folder);
  }
  ShowMessage(said);
  if (!outcome.notes.empty()) prompts().ShowNote("History", Joined(outcome.notes, "\n\n"));
  return true;
}

// ---- Export

std::string Editor::ExportStartFolder() const {
  if (auto last = context_.settings->ExportFolder(); last && fs().IsFolder(*last)) return *last;
  if (!game_folder().empty() && fs().IsFolder(game_folder())) return game_folder();
  // A game in the working directory.
  if (const std::string game = GameInUse(); !game.empty()) return game;
  return context_.home_folder;
}

std::optional<std::string> Editor::ReplaceQuestionBeforeExport(const std::string& folder) const {
  if (!item_open_) return std::nullopt;
  const auto name = PackageNameFor(item_.name);
  if (!name || !fs().Exists(JoinPath(folder, *name))) return std::nullopt;
  return ReplaceQuestion(*name, ShownPath(folder));
}

std::string Editor::ExportTarget(const std::string& folder) const {
  if (!item_open_ || folder.empty()) return "";
  const auto name = PackageNameFor(item_.name);
  if (!name) return "";
  const std::string path = JoinPath(folder, *name);
  return fs().Exists(path) ? "Replaces " + ShownPath(path) + " (after asking)."
                           : "Writes " + ShownPath(path) + ".";
}

void Editor::ExportItem(const RunDialog<std::string, std::string>& run) {
  if (!Commands().export_item) return;
  std::optional<std::string> written;
  std::string chosen;
  run(ExportStartFolder(), [&](const std::string& folder) {
    // A package already there is replaced only when the user says so; on No the dialog stays,
    // to pick another folder or cancel.
    if (const auto question = ReplaceQuestionBeforeExport(folder);
        question && !prompts().AskYesNo("Export Item", *question, Answer::kNo)) {
      return false;
    }
    written = Busy<std::string>([&] { return ExportPackageTo(folder); });
    chosen = folder;
    return written.has_value();
  });
  if (!written) {
    CommandCancelled();
    return;
  }
  // The next export starts where this one went.
  context_.settings->RememberExportFolder(chosen);
  PackageExported(*written);
}

Result<std::string> Editor::ExportPackageTo(const std::string& folder) {
  if (auto name = PackageNameFor(item_.name); !name) return name.status();
  // The texts the user left alone go as the table now holds them.
  CheckTable();
  auto texts = TextBytes("exported");
  if (!texts) return Status::Error(texts.message() + ". Nothing was written.");
  return ExportPackage(fs(), item_.path, item_.name, folder, *texts, item_.archive_bytes);
}

void Editor::PackageExported(const std::string& path) {
  const std::string package = ShownPath(path);
  ShowMessage("Package written: " + package, package);
  prompts().ShowDone();
  SetBusy(false);
}

void Editor::ExportItemAsMod(const RunDialog<ModStart, ModForm>& run) {
  if (!Commands().export_mod) return;
  const std::optional<ItemForMod> open = OpenItemForMod();
  if (!open) return;
  // What the open item alone gives the mod, as the dialog says it.
  auto alone = ModItemsOf(fs(), session_.layout(), context_.layout_options, {*open});
  if (!alone) {
    prompts().ShowError(alone.message());
    return;
  }
  ModOfItems one;
  one.items = std::move(*alone);
  const std::vector<ItemRow> rows = ModRows(*open);
  ModStart start;
  start.folder = ExportStartFolder();
  start.mod_name = DefaultModName(open->item_name);
  start.contents = ModContentsSentence(one);
  start.items = ItemSearch(rows, encoding(), ChangedRows(rows, 0));
  start.ticked = {0};
  start.author = context_.settings->ModAuthor().value_or(context_.settings->UserName());
  std::optional<ModWritten> written;
  ModOfItems chosen;
  run(start, [&](const ModForm& form) {
    if (!CheckModForm(form).export_enabled) return false;  // the dialog says what is wrong
    std::optional<ModOfItems> mod = ModOfForm(form, rows, *open);
    if (!mod) return false;
    // What the checks find is listed first; Cancel keeps the dialog, to untick an item.
    const ModFindings found =
        CheckModTexts(fs(), session_.layout(), *mod,
                      {context_.layout_options.user_locale, context_.dictionary_folders,
                       context_.settings_folder});
    if (!found.findings.empty() && prompts().Show(ModFindingsQuestion(found)) != Answer::kYes) {
      return false;
    }
    // A mod folder already there is replaced only when the user says so; on No the dialog
    // stays, to pick another folder or name.
    if (fs().Exists(ModFolderPath(*mod))) {
      if (!prompts().AskYesNo("Export as Mod",
                              ReplaceQuestion(mod->mod_name, ShownPath(mod->folder)),
                              Answer::kNo)) {
        return false;
      }
      mod->replace = true;
    }
    written = Busy<ModWritten>([&] { return ExportMod(fs(), *mod); });
    chosen = std::move(*mod);
    return written.has_value();
  });
  if (!written) {
    CommandCancelled();
    return;
  }
  context_.settings->RememberExportFolder(chosen.folder);
  context_.settings->RememberModAuthor(chosen.author);
  ModExported(*written);
}

// The open item as the window shows it, its texts edited or not.
std::optional<ItemForMod> Editor::OpenItemForMod() {
  auto texts = TextBytes("exported");
  if (!texts) {
    prompts().ShowError(texts.message() + ". Nothing was written.");
    return std::nullopt;
  }
  // The references as the item holds them now, a save's new ones included. An imported item not
  // saved yet still points at strings of the game it came from: only its texts are known.
  ItemForMod open;
  if (!import_unsaved_) {
    auto read = item_.archive_bytes ? ItemRefsOf(*item_.archive_bytes, item_.name)
                                    : ReadItemRefs(fs(), item_.path);
    if (!read) {
      prompts().ShowError(read.message());
      return std::nullopt;
    }
    open.refs = *read;
  }
  open.item_name = item_.name;
  open.item_path = item_.path;
  open.item_bytes = item_.archive_bytes;
  open.own_texts = std::move(*texts);
  return open;
}

// The rows a mod may take: the open item first, then every other item of the game. A game whose
// items cannot be listed leaves the open item alone.
std::vector<ItemRow> Editor::ModRows(const ItemForMod& open) {
  ItemRow first;
  first.resref = open.item_name;
  if (HasExtension(first.resref, ".ITM")) first.resref.resize(first.resref.size() - 4);
  first.source = item_.source.empty() ? ShownPath(FolderOf(item_.path)) : item_.source;
  first.available = true;
  for (size_t k = 0; k < 4; ++k) {
    if (!open.own_texts[k].empty() || !texts_.IsMissing(static_cast<int>(k))) {
      first.texts[k] = open.own_texts[k];
    }
  }
  std::vector<ItemRow> rows{first};
  CheckTable();
  auto listed = ListItemsWithNames(fs(), game());
  if (!listed) return rows;
  for (ItemRow& row : *listed) {
    // The open item stands for the game's item of its name: a mod holds one file of a name.
    if (!SameNameIgnoringCase(row.resref, first.resref)) rows.push_back(std::move(row));
  }
  return rows;
}

// Which of `rows` the history of saves names; the row `open_row`, the open item, by its path
// too. None when no history is kept or it cannot be read: the list is then whole.
std::vector<bool> Editor::ChangedRows(const std::vector<ItemRow>& rows, size_t open_row) {
  std::vector<bool> changed(rows.size(), false);
  if (context_.data_folder.empty()) return changed;
  auto file = HistoryFileOf(fs(), context_.data_folder, game_folder());
  if (!file) return changed;
  auto history = ReadHistory(fs(), *file);
  if (!history) return changed;
  const std::vector<std::string> items = ChangedItems(history->records);
  const std::string open_name =
      open_row < rows.size()
          ? HistoryItemName(fs(), session_.layout(), item_.path, item_.from_archive())
          : std::string();
  for (size_t i = 0; i < rows.size(); ++i) {
    for (const std::string& item : items) {
      if (SameNameIgnoringCase(item, rows[i].resref) ||
          (i == open_row && (item == open_name || item + ".ITM" == open_name))) {
        changed[i] = true;
      }
    }
  }
  return changed;
}

// The mod `form` names: the rows ticked, each once, in the list's order. An item that cannot be
// read for it is told (nullopt).
std::optional<ModOfItems> Editor::ModOfForm(const ModForm& form, const std::vector<ItemRow>& rows,
                                            const ItemForMod& open) {
  std::vector<size_t> ticked = form.items;
  std::sort(ticked.begin(), ticked.end());
  ticked.erase(std::unique(ticked.begin(), ticked.end()), ticked.end());
  CheckTable();
  std::vector<ItemForMod> items;
  for (const size_t row : ticked) {
    if (row >= rows.size()) return std::nullopt;
    if (row == 0) {
      items.push_back(open);
      continue;
    }
    const ItemRow& chosen = rows[row];
    if (!chosen.available) {
      prompts().ShowError(chosen.problem);
      return std::nullopt;
    }
    auto item = varnelle::OpenGameItem(fs(), game(), chosen.resref);
    auto for_mod = item ? ItemForModOf(*item) : Result<ItemForMod>(item.status());
    if (!for_mod) {
      prompts().ShowError(for_mod.message());
      return std::nullopt;
    }
    items.push_back(std::move(*for_mod));
  }
  ModOfItems mod;
  mod.folder = Trimmed(form.folder);
  mod.mod_name = form.mod_name.empty() ? DefaultModName(items.front().item_name) : form.mod_name;
  mod.author = Trimmed(form.author);
  auto mod_items = ModItemsOf(fs(), session_.layout(), context_.layout_options, items);
  if (!mod_items) {
    prompts().ShowError("The mod " + mod.mod_name + " was not written: " + mod_items.message());
    return std::nullopt;
  }
  mod.items = std::move(*mod_items);
  return mod;
}

void Editor::ModExported(const ModWritten& written) {
  const std::string folder = ShownPath(written.path);
  ShowMessage("Mod written: " + folder, folder);
  prompts().ShowDone();
  if (!written.notes.empty()) prompts().ShowNote("Export as Mod", Joined(written.notes, "\n\n"));
  SetBusy(false);
}

// ---- Import

void Editor::ImportItem(const std::string& package,
                        const RunDialog<ImportStart, ImportForm>& run) {
  if (!MaySetItemAside()) return;
  ImportStart start;
  start.folder = package.empty() ? game_folder() : FolderOf(package);
  if (!package.empty()) start.package = DisplayName(package);
  start.asks_code_page = AsksPackageCodePage(encoding());
  start.code_pages = PackageCodePageNames();
  start.code_page = kDefaultPackageCodePage;
  start.code_page_note = PackageCodePageNote(encoding());
  std::optional<ImportedItem> imported;
  run(start, [&](const ImportForm& form) {
    // An item already in override is replaced only when the user says so; on No the dialog
    // stays, to name the item otherwise or cancel.
    const std::optional<std::string> question = ReplaceQuestionBeforeImport(form);
    if (question && !prompts().AskYesNo("Import Item", *question, Answer::kNo)) return false;
    // A package refused leaves the item being edited before as it was.
    imported = Busy<ImportedItem>([&] { return Install(form, question.has_value()); });
    return imported.has_value();
  });
  if (!imported) {
    CommandCancelled();
    return;
  }
  TakeImported(*imported);
}

std::optional<std::string> Editor::ReplaceQuestionBeforeImport(const ImportForm& form) const {
  if (form.package.empty()) return std::nullopt;
  // A name that is no item name, or an override that cannot be read, is said by the import.
  auto replaced = ItemAnImportReplaces(fs(), JoinPath(form.folder, form.package), game_folder(),
                                       ImportChoicesFor(form));
  if (!replaced || !*replaced) return std::nullopt;
  return ReplaceQuestion(DisplayName(**replaced), ShownPath(FolderOf(**replaced)));
}

Result<ImportedItem> Editor::Install(const ImportForm& form, bool replace) {
  // Nothing selected, or the list's text that the folder holds no package: no package named.
  if (form.package.empty()) return Status::Error(kNoPackageNameMessage);
  ImportChoices choices = ImportChoicesFor(form);
  choices.replace = replace;
  // The item the package replaces: its texts are the ones its save changes.
  if (HasOtherLanguages(session_.layout())) {
    choices.refs_in_game = [this](const std::string& name) {
      return RefsOfGameItem(fs(), session_.game(), name);
    };
  }
  return ImportPackage(fs(), JoinPath(form.folder, form.package), game_folder(), choices);
}

ImportChoices Editor::ImportChoicesFor(const ImportForm& form) const {
  ImportChoices choices;
  choices.override_name = DisplayName(session_.layout().override_folder);
  choices.game_encoding = encoding();
  choices.item_name = form.item_name;
  if (auto code_page = TextEncoding::Named(form.code_page)) choices.package_code_page = *code_page;
  return choices;
}

void Editor::TakeImported(const ImportedItem& imported) {
  // The installed item is now the one being edited; its texts come from the package.
  for (int k = 0; k < 4; ++k) FillBytes(k, imported.texts[static_cast<size_t>(k)]);
  item_ = OpenedItem{};
  item_.path = imported.item_path;
  item_.name = imported.item_name;
  item_.source = kOverrideSource;
  item_.spellings_note = imported.note;
  // Until saved, the item still refers to strings of the game it was packed in.
  import_unsaved_ = true;
  import_replaced_refs_ = imported.replaced_refs;
  item_open_ = true;
  status_.Clear();
  status_.SetPanel("Install Texts....");
  Notify(kTextsReplaced | kCommandsChanged | kTitleChanged | kStatusChanged);
  const std::string folder = ShownPath(std::filesystem::path(item_.path).parent_path().string());
  std::string installed = item_.name + " installed in " + folder;
  if (!imported.note.empty()) {
    installed += ". " + imported.note.substr(0, imported.note.size() - 1);
  }
  if (prompts().AskYesNo("Save Imported Item", "Do You Want to save this Item now ?")) {
    // The save's own sentence follows: which strings the texts became.
    if (Save() && Message()) installed += ". " + Message()->text;
  } else {
    prompts().ShowNote("Item Not Saved",
                       "WARNING : The Item has been loaded but not saved,\n To save it use the "
                       "save command in the File Menu.");
  }
  SetPanel(item_.name);
  SetBusy(false);
  ShowMessage(installed, folder);
}

}  // namespace varnelle
