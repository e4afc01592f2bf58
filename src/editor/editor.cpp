#include "editor/editor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "archives/game_items.h"
#include "checks/language.h"
#include "games/encoding.h"
#include "games/game_location.h"
#include "items/item_refs.h"
#include "packages/package_export.h"
#include "platform/file_toolkit.h"
#include "platform/version.h"
#include "strings/dialogue_file.h"
#include "strings/save.h"

namespace varnelle {

// One of the four texts as the face shows it, and what it was filled with, so that a text shown
// and saved unedited goes back to the file exactly as it came, line breaks included.
struct Editor::Box {
  std::string text;      // as the user sees it, "\n" line breaks
  std::string original;  // as filled or last saved
  // The bytes it was filled with or last saved as; none for a text filled empty.
  std::optional<std::string> original_bytes;
  bool crlf = false;         // the bytes broke lines with CR LF
  bool placeholder = false;  // the item has no such text: an empty box stands for an empty one
  bool ShowsPlaceholder() const { return placeholder && text.empty(); }
  bool Edited() const { return placeholder ? !ShowsPlaceholder() : text != original; }
};

namespace {

constexpr char kChooseGame[] = "choose the game with File > Game Folder...";

std::string WorkingDirectory() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string() : here.string();
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// `caption` with an access key: its first letter or digit (ASCII) that is not in `taken`, which
// grows with it; none when every one is taken. A '&' of its own is doubled.
std::string WithAccessKey(const std::string& caption, std::string& taken) {
  std::string out;
  bool marked = false;
  for (const char c : caption) {
    if (c == '&') {
      out += "&&";
      continue;
    }
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (!marked && alnum && taken.find(upper) == std::string::npos) {
      taken += upper;
      out += '&';
      marked = true;
    }
    out += c;
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines, const char* between) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : between) + line;
  return out;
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
    : context_(std::move(context)),
      encoding_(*TextEncoding::Named("windows-1252")),
      boxes_(std::make_unique<std::array<Box, 4>>()) {
  if (!context_.find_game_folder) context_.find_game_folder = FindGameFolder;
  if (context_.working_directory.empty()) context_.working_directory = WorkingDirectory();
}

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

std::optional<std::string> Editor::OpenCommandLineFile() {
  if (!command_line_file_) return std::nullopt;
  const Result<FileArgument> file = std::move(*command_line_file_);
  command_line_file_.reset();  // once
  if (!file) {
    prompts().ShowError(file.message());
  } else if (file->kind == FileArgumentKind::kItem) {
    (void)OpenItem(file->path, DisplayName(file->path));
  } else {
    return file->path;
  }
  return std::nullopt;
}

void Editor::IndexTable() {
  if (game_.indexed || game_.layout.dialogue.empty()) return;
  if (Status st = IndexGame(fs(), game_); !st.ok()) {
    // The table cannot be read: no strings until it is mended, and the user hears of it once.
    game_.indexed = true;
    game_.index = StringIndex{};
    prompts().ShowError(st.message());
    return;
  }
  Notify(kTableIndexed);
}

void Editor::OpenGameFolder(const std::string& folder, bool any) {
  game_ = OpenedGame{};
  own_locale_.clear();
  if (any) {
    const GameSelection chosen = context_.settings->ChoicesFor(folder);
    LayoutOptions options = context_.layout_options;
    options.locale = chosen.locale;
    std::optional<std::string> encoding;
    if (!chosen.encoding.empty()) encoding = chosen.encoding;
    auto described = DescribeOpenedGame(fs(), folder, options, encoding);
    if (described) {
      game_ = std::move(*described);
    } else {
      // A registered folder that is gone: the files are looked for where it says, as always.
      game_.layout = LayoutAsGiven(fs(), folder, options);
      game_.mapper = WindowsPathMapperFromEnvironment(fs());
    }
    if (!game_.layout.note.empty()) prompts().ShowError(game_.layout.note);
    // The Language menu says which language the game itself would choose.
    own_locale_ = game_.layout.locale;
    if (game_.layout.enhanced_edition && !chosen.locale.empty()) {
      LayoutOptions own = context_.layout_options;
      own.locale.clear();
      auto layout = DescribeGame(fs(), folder, own);
      own_locale_ = layout ? layout->locale : std::string();
    }
  }
  const std::string code_page = game_.layout.encoding.empty()
                                    ? WindowsCodePageForLocale(context_.layout_options.user_locale)
                                    : game_.layout.encoding;
  // A code page this system cannot convert is said, as the command line says it.
  std::string encoding_note;
  encoding_ = EncodingOrWestern(code_page, encoding_note);
  if (!encoding_note.empty()) {
    prompts().ShowError(encoding_note +
                        " Choose the game's encoding with File > Game Folder... if that is not it.");
  }
  // A game is in use when its table is there: its own name, or its folder's. An Enhanced
  // Edition says which of its languages is shown and edited.
  game_name_.reset();
  const GameLayout& layout = game_.layout;
  if (!layout.dialogue.empty() && fs().Exists(layout.dialogue)) {
    std::string name = layout.name;
    if (name.empty()) {
      name = std::filesystem::path(ShownPath(context_.working_directory)).filename().string();
    }
    if (!name.empty()) {
      if (layout.enhanced_edition && !layout.locale.empty()) name += " (" + layout.locale + ")";
      game_name_ = name;
    }
  }
  Notify(kLanguagesChanged | kTitleChanged | kCommandsChanged);
  SayIfNoDialogueFile();
  Notify(kGameChanged);
}

void Editor::SayIfNoDialogueFile() {
  const std::string& path = game_.layout.dialogue;
  if (path.empty()) {
    ShowMessage("No game is in use: choose one with File > Game Folder...");
    return;
  }
  if (fs().Exists(path)) return;
  const std::string name = DisplayName(path);
  if (game_folder().empty()) {
    const std::string folder = ShownPath(context_.working_directory);
    ShowMessage("No " + name + " in " + folder + ", where Varnelle was started: " + kChooseGame,
                folder);
    return;
  }
  const std::string folder = ShownPath(game_folder());
  ShowMessage("No " + name + " in " + folder + ": " + kChooseGame, folder);
}

std::string Editor::ShownPath(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(context_.working_directory) / p;
  p = p.lexically_normal();
  // As the user's system writes paths, without a final separator unless it is the root.
  std::string shown = p.make_preferred().string();
  while (shown.size() > 1 && (shown.back() == '/' || shown.back() == '\\') &&
         shown != p.root_path().string()) {
    shown.pop_back();
  }
  return shown;
}

std::vector<Finding> Editor::Findings(CheckContext context) const {
  std::vector<Finding> findings;
  if (!item_open_) return findings;
  // Length and characters only against the encoding the game's texts are known to be in.
  if (!game_.layout.encoding.empty()) context.encoding = encoding_;
  for (int slot = 0; slot < 4; ++slot) {
    const std::optional<std::string> text =
        ShowsMissingText(slot) ? std::nullopt : std::optional<std::string>(Text(slot));
    for (Finding& f : CheckTextBeingWritten(slot, text, context)) findings.push_back(std::move(f));
  }
  return findings;
}

std::optional<std::string> Editor::ReplaceQuestionBeforeExport(const std::string& folder) const {
  if (!item_open_) return std::nullopt;
  const auto name = PackageNameFor(item_.name);
  if (!name || !fs().Exists(JoinPath(folder, *name))) return std::nullopt;
  return ReplaceQuestion(*name, folder);
}

std::string Editor::ExportStartFolder(const std::string& home) const {
  if (auto last = context_.settings->ExportFolder(); last && fs().IsFolder(*last)) return *last;
  if (!game_folder().empty() && fs().IsFolder(game_folder())) return game_folder();
  // A game in the working directory.
  if (const std::string game = GameInUse(); !game.empty()) return game;
  return home;
}

void Editor::RememberExportFolder(const std::string& folder) {
  context_.settings->RememberExportFolder(folder);
}

std::string Editor::GameInUse() const {
  return game_name_ ? ShownPath(game_folder()) : std::string();
}

std::vector<LanguageChoice> Editor::LanguageChoices() const {
  std::vector<LanguageChoice> choices;
  const GameLayout& layout = game_.layout;
  // An original game has one table, whatever the language it was sold in.
  if (!layout.enhanced_edition || layout.locales.empty()) return choices;
  const std::string chosen = context_.settings->ChoicesFor(game_folder()).locale;
  // As the Game Folder dialog offers them: the game's own, then each language folder, each
  // reached by a letter of its own.
  std::string taken = "G";
  choices.push_back({"The &game's own" + (own_locale_.empty() ? "" : " (" + own_locale_ + ")"),
                     "", chosen.empty()});
  for (const std::string& locale : layout.locales) {
    // The folder in use is checked: the one remembered may be gone.
    choices.push_back(
        {WithAccessKey(LanguageCaption(locale), taken), locale,
         !chosen.empty() && locale == layout.locale});
  }
  return choices;
}

void Editor::ChooseLanguage(const std::string& locale) {
  GameSelection selection = context_.settings->ChoicesFor(game_folder());
  // The same choice again changes nothing; texts not saved are offered a save first, and
  // Cancel keeps the language in use.
  if (locale == selection.locale || !MaySetItemAside(SetAside::kLanguage)) {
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
  auto again = item.from_archive() ? varnelle::OpenGameItem(fs(), game_, item.name)
                                   : OpenItemFile(fs(), game_, item.path, item.name);
  if (!again) {
    prompts().ShowError(again.message());
    Notify(kTitleChanged);
    return;
  }
  ShowItem(std::move(*again));
}

void Editor::UseGame(const GameSelection& selection) {
  context_.settings->Remember(selection);
  // The item open belongs to the game before: it is closed first.
  ClearItem();
  item_ = OpenedItem{};
  OpenGameFolder(selection.folder, true);
  IndexTable();
}

// ---- What a face shows

std::string Editor::ItemShownName() const {
  return item_.name.empty() ? DisplayName(item_.path) : item_.name;
}

std::string Editor::Title() const {
  std::string title = kProgramTitle;
  if (game_name_) title += " - " + *game_name_;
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
  // What is typed with no item open could never be saved: the boxes take no typing then, nor
  // while an export or import works on the game's files.
  states.texts_editable = item_open_ && !busy_;
  states.insert_token = states.texts_editable;
  states.languages = game_.layout.enhanced_edition && !game_.layout.locales.empty();
  return states;
}

const std::string& Editor::Text(int slot) const { return (*boxes_).at(static_cast<size_t>(slot)).text; }

bool Editor::ShowsMissingText(int slot) const {
  return (*boxes_).at(static_cast<size_t>(slot)).ShowsPlaceholder();
}

bool Editor::TextIsMissing(int slot) const {
  return (*boxes_).at(static_cast<size_t>(slot)).placeholder;
}

bool Editor::Edited(int slot) const { return (*boxes_).at(static_cast<size_t>(slot)).Edited(); }

bool Editor::HasUnsavedTexts() const {
  if (!item_open_) return false;  // nothing typed then can be saved
  if (import_unsaved_) return true;
  return std::any_of(boxes_->begin(), boxes_->end(), [](const Box& b) { return b.Edited(); });
}

namespace {

// The bytes to store for `box`: nothing for the placeholder of a missing text; exactly the bytes
// it was filled with when the text is unchanged; otherwise the text in the game's encoding, with
// CR LF line breaks when the text it was filled with used them.
template <class Box>
Result<std::string> BytesOf(const Box& box, const TextEncoding& encoding) {
  if (box.ShowsPlaceholder()) return std::string();
  if (box.original_bytes && box.text == box.original) return *box.original_bytes;
  return encoding.FromUtf8(box.crlf ? ReplaceAll(box.text, "\n", "\r\n") : box.text);
}

}  // namespace

ByteCount Editor::ByteCountOf(std::optional<int> slot) const {
  ByteCount count;
  count.limit = kMaxStringLength;
  if (!slot) return count;
  auto bytes = BytesOf((*boxes_).at(static_cast<size_t>(*slot)), encoding_);
  if (!bytes) {
    std::string why = bytes.message();
    if (!why.empty() && why[0] >= 'a' && why[0] <= 'z') why[0] = static_cast<char>(why[0] - 32);
    count.text = why;
    return count;
  }
  const auto n = static_cast<int64_t>(bytes->size());
  count.gauge = std::min(n, count.limit);
  count.text = std::to_string(n) + " of " + std::to_string(count.limit) + " bytes";
  if (n > count.limit) count.text += ": too long for the game";
  return count;
}

Result<std::array<std::string, 4>> Editor::TextBytes(const char* verb) const {
  std::array<std::string, 4> texts;
  for (size_t k = 0; k < texts.size(); ++k) {
    auto bytes = BytesOf((*boxes_)[k], encoding_);
    if (!bytes) return CannotBe(verb, k, bytes.message());
    texts[k] = std::move(*bytes);
  }
  return texts;
}

// The texts a save writes: those the user edited, and those the item did not give (every one
// of an import not saved yet, whose item names none of them here; one a face filled in by
// itself); the others each table keeps as the item has them.
Result<TextsToSave> Editor::TextsToSaveNow() const {
  TextsToSave texts;
  for (size_t k = 0; k < texts.texts.size(); ++k) {
    const Box& box = (*boxes_)[k];
    const bool from_item = box.original_bytes || box.ShowsPlaceholder();
    if (!import_unsaved_ && !box.Edited() && from_item) continue;
    auto bytes = BytesOf(box, encoding_);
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
  auto same = LanguagesShowingTheSameText(fs(), game_, *old_refs, texts.texts);
  // A table that cannot be read now is the save's to report.
  if (!same || same->locales.empty()) return also;
  switch (prompts().Show(OtherLanguagesQuestion(*same, game_.layout.locale))) {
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
    Box& box = (*boxes_)[k];
    if (texts.texts[k]) {
      box.placeholder = false;
      box.original_bytes = *texts.texts[k];
      box.original = box.text;
    } else if (!(box.ShowsPlaceholder() && outcome.texts[k].empty()) &&
               box.original_bytes != outcome.texts[k]) {
      FillBytes(static_cast<int>(k), outcome.texts[k]);
      replaced |= TextReplaced(static_cast<int>(k));
    }
  }
  item_.path = outcome.item_path;
  Notify(replaced | kTitleChanged);
}

// ---- The status bar

void Editor::SetPanel(const std::string& text) {
  status_panel_ = text;
  Notify(kStatusChanged);
}

void Editor::ShowMessage(const std::string& text, const std::string& path) {
  // A table read again on the way is said first, once.
  std::string shown = text;
  if (!table_note_.empty()) {
    shown = text.empty() ? table_note_ : table_note_ + ' ' + text;
    table_note_.clear();
  }
  message_ = StatusMessage{shown, path};
  Notify(kStatusChanged);
}

void Editor::ClearMessage() {
  if (!message_) return;
  message_.reset();
  Notify(kStatusChanged);
}

void Editor::SayTableNote() {
  if (!table_note_.empty()) ShowMessage(std::string());
}

void Editor::SayNote(const std::string& text) {
  if (!message_) ShowMessage(text);
}

// ---- What the user did

void Editor::TextEdited(int slot, const std::string& text) {
  Box& box = (*boxes_).at(static_cast<size_t>(slot));
  if (box.text == text) return;
  box.text = text;
  ClearMessage();
  Notify(kTitleChanged);
}

void Editor::TextShown(int slot, const std::string& text) {
  Box& box = (*boxes_).at(static_cast<size_t>(slot));
  box.text = text;
  box.original = text;
}

void Editor::TextFilled(int slot, const std::string& text) {
  Box& box = (*boxes_).at(static_cast<size_t>(slot));
  box = Box{};
  box.text = text;
  box.original = text;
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
  Box& box = (*boxes_)[static_cast<size_t>(slot)];
  std::string text = encoding_.ToUtf8(bytes);
  box.crlf = text.find("\r\n") != std::string::npos;
  box.placeholder = false;
  box.text = box.original = ReplaceAll(std::move(text), "\r\n", "\n");
  box.original_bytes = bytes;
}

void Editor::FillEmpty(int slot) {
  Box& box = (*boxes_)[static_cast<size_t>(slot)];
  box = Box{};
}

void Editor::FillText(int slot, const ItemText& text, bool& reported) {
  if (text.missing == MissingText::kNone) {
    FillBytes(slot, text.bytes);
    return;
  }
  FillEmpty(slot);
  (*boxes_)[static_cast<size_t>(slot)].placeholder = true;
  // A reference outside the table is common and harmless; a table that cannot give a string it
  // indexed is damaged, which the user must hear of once.
  if (text.missing == MissingText::kUnreadable && !reported) {
    prompts().ShowError(text.why);
    reported = true;
  }
}

void Editor::ShowItem(OpenedItem item) {
  item_ = std::move(item);
  import_unsaved_ = false;
  bool reported = false;
  for (int k = 0; k < 4; ++k) FillText(k, item_.texts[static_cast<size_t>(k)], reported);
  item_open_ = true;
  status_panel_ = item_.name;
  message_.reset();
  // An item of the game's archives: where it comes from, and where a save will put it.
  if (item_.from_archive()) {
    ShowMessage(item_.name + " from " + item_.source + "; a save puts it in " +
                DisplayName(game_.layout.override_folder));
  }
  SayTableNote();
  Notify(kItemChanged | kTextsReplaced | kCommandsChanged | kStatusChanged | kTitleChanged);
}

void Editor::ClearItem() {
  for (int k = 0; k < 4; ++k) FillEmpty(k);
  status_panel_.clear();
  message_.reset();
  import_unsaved_ = false;
  item_open_ = false;
  Notify(kItemChanged | kTextsReplaced | kCommandsChanged | kStatusChanged | kTitleChanged);
}

void Editor::CheckTable() {
  IndexTable();
  auto changed = ReindexIfChanged(fs(), game_);
  if (changed && !*changed) return;
  if (!changed) {
    prompts().ShowError(changed.message());
  } else {
    table_note_ = DisplayName(game_.layout.dialogue) +
                  " was changed by another program since Varnelle read it; it was read again.";
  }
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
  const ItemTexts texts = game_.LookUp(fs(), now);
  bool reported = false;
  unsigned replaced = 0;
  for (int k = 0; k < 4; ++k) {
    const auto slot = static_cast<size_t>(k);
    if ((*boxes_)[slot].Edited()) continue;
    item_.texts[slot] = texts[slot];
    FillText(k, texts[slot], reported);
    replaced |= TextReplaced(k);
  }
  // A text put in a box is a change of the texts, which moves on from the last sentence.
  if (replaced) message_.reset();
  Notify(replaced | kStatusChanged | kTitleChanged);
}

// ---- Questions before an item is set aside

std::optional<Prompt> Editor::QuestionBefore(SetAside) const {
  if (!HasUnsavedTexts()) return std::nullopt;
  return Prompt{"Save Changes", "Save the changes to " + ItemShownName() + "?",
                Buttons::kYesNoCancel, true, Answer::kYes, MessageKind::kWarning};
}

bool Editor::Answered(SetAside, Answer answer) {
  switch (answer) {
    case Answer::kYes:
      return Save();
    case Answer::kNo:
      return true;
    default:
      return false;
  }
}

bool Editor::MaySetItemAside(SetAside command) {
  const std::optional<Prompt> question = QuestionBefore(command);
  if (!question) return true;
  return Answered(command, prompts().Show(*question));
}

bool Editor::MayExit() {
  // Unsaved texts are offered a save first; then the quit question as always.
  if (!MaySetItemAside(SetAside::kExit)) return false;
  return prompts().AskYesNo("Exit Program", "Are you sure you want to quit ?");
}

// ---- Commands

bool Editor::OpenItem(const std::string& path, const std::string& name) {
  CheckTable();
  auto item = OpenItemFile(fs(), game_, path, name);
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
  auto rows = ListItemsWithNames(fs(), game_);
  if (!rows) {
    prompts().ShowError(rows.message());
    SayTableNote();
    return std::nullopt;
  }
  return std::move(*rows);
}

bool Editor::OpenGameItem(const std::string& resref) {
  // The table may have changed again while the list was open.
  CheckTable();
  auto item = varnelle::OpenGameItem(fs(), game_, resref);
  if (!item) {
    prompts().ShowError(item.message());
    SayTableNote();
    return false;
  }
  ShowItem(std::move(*item));
  return true;
}

void Editor::CommandCancelled() { SayTableNote(); }

bool Editor::Save() {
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
  const std::string before = status_panel_;
  SetPanel("WAIT....");
  // The save reads the table and the item again under the game's lock: the new strings go after
  // whatever another program added meanwhile, and the texts the user left alone are the item's
  // as they are then.
  SaveOutcome outcome = SaveIntoGame(fs(), game_, item, *texts);
  while (outcome.item_changed) {
    SetPanel(before);
    if (prompts().Show(SaveOverQuestion(item_.name)) != Answer::kYes) break;
    SetPanel("WAIT....");
    item.shown_refs = outcome.found_refs;
    outcome = SaveIntoGame(fs(), game_, item, *texts);
  }
  SetPanel(before);
  if (outcome.table_read_again) {
    table_note_ = DisplayName(game_.layout.dialogue) +
                  " was changed by another program since Varnelle read it; it was read again.";
  }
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
  TakeSavedTexts(outcome, *texts);
  SettleSavedItem(item_);
  import_unsaved_ = false;
  import_replaced_refs_.reset();
  std::string said = StringsAddedSentence(game_.tables(), outcome);
  if (was_in_archive) {
    said += "; " + item_.name + " is now in " + DisplayName(game_.layout.override_folder);
  }
  if (!outcome.languages_sentence.empty()) said += ". " + outcome.languages_sentence;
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
  if (!MaySetItemAside(SetAside::kClose)) return false;
  ClearItem();
  return true;
}

Result<std::string> Editor::ExportPackageTo(const std::string& folder) {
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

std::optional<ModToWrite> Editor::ModToExport() {
  auto texts = TextBytes("exported");
  if (!texts) {
    prompts().ShowError(texts.message() + ". Nothing was written.");
    return std::nullopt;
  }
  // The references as the item holds them now, a save's new ones included. An imported item not
  // saved yet still points at strings of the game it came from: only its texts are known.
  std::optional<ItemRefs> refs;
  if (!import_unsaved_) {
    auto read = item_.archive_bytes ? ItemRefsOf(*item_.archive_bytes, item_.name)
                                    : ReadItemRefs(fs(), item_.path);
    if (!read) {
      prompts().ShowError(read.message());
      return std::nullopt;
    }
    refs = *read;
  }
  auto languages = ModLanguagesOf(fs(), game_.layout, context_.layout_options, refs, *texts);
  if (!languages) {
    prompts().ShowError(languages.message());
    return std::nullopt;
  }
  ModToWrite mod;
  mod.item_name = item_.name;
  mod.item_path = item_.path;
  mod.item_bytes = item_.archive_bytes;
  mod.author = context_.settings->UserName();
  mod.languages = std::move(*languages);
  return mod;
}

void Editor::ModExported(const ModWritten& written) {
  std::string folder = std::filesystem::path(written.path).make_preferred().string();
  ShowMessage("Mod written: " + folder, folder);
  prompts().ShowDone();
  if (!written.notes.empty()) prompts().ShowNote("Export as Mod", Joined(written.notes, "\n\n"));
}

ImportChoices Editor::ImportChoicesForGame() const {
  ImportChoices choices;
  choices.override_name = DisplayName(game_.layout.override_folder);
  choices.game_encoding = encoding_;
  // The item the package replaces: its texts are the ones its save changes.
  if (HasOtherLanguages(game_.layout)) {
    choices.refs_in_game = [this](const std::string& name) {
      return RefsOfGameItem(fs(), game_, name);
    };
  }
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
  message_.reset();
  status_panel_ = "Install Texts....";
  Notify(kTextsReplaced | kCommandsChanged | kTitleChanged | kStatusChanged);
  const std::string folder = ShownPath(std::filesystem::path(item_.path).parent_path().string());
  std::string installed = item_.name + " installed in " + folder;
  if (!imported.note.empty()) {
    installed += ". " + imported.note.substr(0, imported.note.size() - 1);
  }
  if (prompts().AskYesNo("Save Imported Item", "Do You Want to save this Item now ?")) {
    // The save's own sentence follows: which strings the texts became.
    if (Save() && message_) installed += ". " + message_->text;
  } else {
    prompts().ShowNote("Item Not Saved",
                       "WARNING : The Item has been loaded but not saved,\r\n To save it use the "
                       "save command in the File Menu.");
  }
  SetPanel(item_.name);
  SetBusy(false);
  ShowMessage(installed, folder);
}

}  // namespace varnelle
