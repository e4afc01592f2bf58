// The editing session every face shows. Its state is kept in parts, each with its own header:
// the game in use with its language and its table's fingerprint (GameSession), the four texts
// being edited (EditedTexts), the status bar (StatusLine). Editor holds the item open and the
// busy state, and decides: what the title and the command states say, what to ask before a
// command sets the item aside and what each answer does, and every command, from the dialog it
// runs through a face (RunDialog) to the engine's call. A face builds its widgets, forwards what
// the user did, and shows what the editor says.
//
// Plain standard C++, no toolkit. Texts cross this interface as UTF-8 with "\n" line breaks;
// questions and messages go through Prompts; what changed is told through the listener, so that
// a face redraws only what it must.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checks/mod_checks.h"
#include "checks/personal_words.h"
#include "checks/speller.h"
#include "checks/text_checks.h"
#include "editor/edited_texts.h"
#include "editor/forms.h"
#include "editor/game_session.h"
#include "editor/item_history_view.h"
#include "editor/item_search.h"
#include "editor/prompts.h"
#include "editor/status_line.h"
#include "games/file_argument.h"
#include "games/game_layout.h"
#include "games/installed_games.h"
#include "games/opened_game.h"
#include "games/save_texts.h"
#include "history/history_file.h"
#include "packages/mod_export.h"
#include "packages/package_import.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace varnelle {

// What is remembered between runs, kept by the face where its system keeps settings.
class EditorSettings {
 public:
  virtual ~EditorSettings() = default;
  // The game folder chosen last; nullopt when none was.
  virtual std::optional<std::string> RememberedGameFolder() const = 0;
  // What was chosen for the game in `folder`: its language and encoding, "" for the game's own.
  virtual GameSelection ChoicesFor(const std::string& folder) const = 0;
  // Remembers the game chosen, and the language and encoding chosen for it.
  virtual void Remember(const GameSelection& selection) = 0;
  // The user's name, which mods name as their author; "" when none is set.
  virtual std::string UserName() const = 0;
  // The folder the last export, of a package or of a mod, was written into; nullopt when there
  // was none (or nothing is remembered).
  virtual std::optional<std::string> ExportFolder() const { return std::nullopt; }
  virtual void RememberExportFolder(const std::string&) {}
  // The author the last mod named ("" for unknown); nullopt when no mod was written yet.
  virtual std::optional<std::string> ModAuthor() const { return std::nullopt; }
  virtual void RememberModAuthor(const std::string&) {}
  // Whether View > Game View was shown when the window last closed.
  virtual bool GameViewShown() const { return false; }
  virtual void RememberGameViewShown(bool) {}
};

// What the editor needs from the world; tests give their own.
struct EditorContext {
  FileSystem* fs = &RealFileSystem();
  Prompts* prompts = nullptr;          // required; not owned
  EditorSettings* settings = nullptr;  // required; not owned
  // The game folder asked for on the command line: varnelle --game DIR.
  std::optional<std::string> command_line_game;
  // The file given on the command line: varnelle ITEM.ITM or PACKAGE.KPX.
  std::optional<std::string> command_line_file;
  // Finds the game folder the game's installer registered (its path with the final separator,
  // or empty); FindGameFolder when not given.
  std::function<std::string(FileSystem&)> find_game_folder;
  // Finds the games installed on this machine, for the Game Folder dialog; those of the
  // environment's install sources when not given.
  std::function<std::vector<FoundGame>(FileSystem&)> find_installed_games;
  // The user's language and where the games keep their user folders.
  LayoutOptions layout_options = LayoutOptionsFromEnvironment();
  // Where the program was started: the game when no other is found, and what relative paths
  // in sentences are taken from. The process's working directory when empty.
  std::string working_directory;
  // The user's own folder, where an export starts when neither the last export's folder nor the
  // game's is there.
  std::string home_folder;
  // The folder of the program's data for this user, where the history of saves is kept
  // (history/history_file.h); "" keeps none.
  std::string data_folder = DataFolderFromEnvironment();
  // Where the check before a mod's export finds the dictionaries of the mod's languages, and the
  // user's own words.
  std::vector<std::string> dictionary_folders = DictionaryFoldersFromEnvironment();
  std::string settings_folder = SettingsFolderFromEnvironment();
};

// What changed, told to the listener as a set of these bits.
enum EditorChange : unsigned {
  kTitleChanged = 1u << 0,     // Title()
  kCommandsChanged = 1u << 1,  // Commands()
  kStatusChanged = 1u << 2,    // StatusPanel(), Message()
  // Another game or language is in use: game(), encoding(), the spelling's language.
  kGameChanged = 1u << 3,
  // The Language menu's entries or the one checked: LanguageChoices().
  kLanguagesChanged = 1u << 4,
  // Another item is open, or none: item(), item_open() (the item's own words, for the spelling).
  kItemChanged = 1u << 5,
  // The game's table was indexed: its own words may now be read (for the spelling).
  kTableIndexed = 1u << 6,
  // The other items that show a text of the item open are others: TextSharingNote().
  kSharingChanged = 1u << 7,
  // A text was replaced (an item opened, closed, imported, or read again where the user had not
  // edited it): the face fills that box from Text()/ShowsMissingText() and tells TextChanged,
  // as TextSource::kFill, what the box then holds. One bit per slot, TextReplaced(slot);
  // kTextsReplaced is all four.
  kTextsReplaced = 0xFu << 8,
};
// The bit of kTextsReplaced for `slot`.
constexpr unsigned TextReplaced(int slot) { return 1u << (8 + slot); }

// The commands that may or may not run now; a face enables its menu items and boxes from these.
// The others (Import, Open, Open Game Item, Game Folder, Exit) always may.
struct CommandStates {
  bool export_item = false;
  bool export_mod = false;
  bool save = false;
  bool close = false;
  bool insert_token = false;  // Edit > Insert Token: only into a box that takes typing
  bool findings = false;
  bool history = false;         // File > History...
  bool languages = false;       // the Language menu: an Enhanced Edition with language folders
  bool texts_editable = false;  // the four boxes take typing
  bool operator==(const CommandStates&) const = default;
};

class Editor {
 public:
  explicit Editor(EditorContext context);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Told, with a set of EditorChange bits, after each change of what a face shows. Called while
  // a command runs too (the status panel says "WAIT...." during a save): a face redraws at once.
  void SetListener(std::function<void(unsigned changes)> listener);

  // ---- Start-up
  // Finds the game (the command line's, the one chosen last time, the registered one, or the
  // working directory) and makes it the one in use, without indexing its table. A game that
  // cannot be used is reported once.
  void LoadGame();
  // Opens what was given on the command line, once, with the window shown: an item opens (an
  // item of a game's override in that game, which LoadGame made the one in use); a package's
  // import runs through `import`, which starts with it selected; a file that is neither is said.
  void OpenCommandLineFile(const RunDialog<ImportStart, ImportForm>& import);
  // Indexes the game's table when it is not yet (a face calls it right after its first paint;
  // every command that needs the index calls it too). A table that cannot be read is reported
  // once and no strings are read from it.
  void IndexTable();

  // ---- What a face shows
  // "Varnelle", " - " the game (with its language in an Enhanced Edition), " - " the item open,
  // and "*" while the texts are not saved: "Varnelle - BG - VNSWORD.ITM*".
  std::string Title() const;
  CommandStates Commands() const;
  // The status bar's first panel: the item's name, "WAIT...." during a save, "" with none open.
  const std::string& StatusPanel() const { return status_.panel(); }
  // The sentence over the status bar; nullopt when none is shown.
  const std::optional<StatusMessage>& Message() const { return status_.message(); }
  // The Language menu's entries, the one in use checked; none when the menu is disabled.
  std::vector<LanguageChoice> LanguageChoices() const;
  // The text of `slot` (kNameUnidentified...), UTF-8 with "\n" line breaks.
  const std::string& Text(int slot) const { return texts_.Text(slot); }
  // Whether `slot` shows the placeholder of a missing text (kMissingTextShown): the item has no
  // such text and nothing has been typed. It then stands for an empty text.
  bool ShowsMissingText(int slot) const { return texts_.ShowsMissingText(slot); }
  // Whether the item has no text in `slot` (none was saved there yet): an empty box then shows
  // the placeholder and stands for an empty text; typed into, it is edited.
  bool TextIsMissing(int slot) const { return texts_.IsMissing(slot); }
  // Why the box of `slot` shows the placeholder of a missing text, for its tool tip and its
  // finding: the item names no string there, its strref lies past the table's end, or the table
  // could not give it (MissingTextMessage); "" when the box shows no placeholder.
  std::string MissingTextSentence(int slot) const;
  // The note beside the box of `slot` when other items of the game show its text too ("Also
  // shown by 3 other items: ..."); empty with none. Worked out when the item or its strrefs
  // change, from the game's list of items built once per game, never on a keystroke.
  SharingNote TextSharingNote(int slot) const;
  // Whether `slot` would store something other than what it was filled with or last saved.
  bool Edited(int slot) const { return texts_.Edited(slot); }
  // Whether the texts hold what the item does not have yet: edits, or an import not saved.
  bool HasUnsavedTexts() const;
  // The length of `slot`'s text in the game's encoding, for the gauge; nullopt for no slot.
  ByteCount ByteCountOf(std::optional<int> slot) const;
  // What is wrong with the four texts as they are being written, checked against `context`
  // (the face's speller and word lists) and the game's encoding; none with no item open.
  std::vector<Finding> Findings(CheckContext context) const;

  // The program state, for what a face shows besides and for tests.
  const OpenedGame& game() const { return session_.game(); }
  const std::string& game_folder() const { return session_.folder(); }
  // The folder of the game in use as the user's system writes it, wherever it was found (the
  // working directory too); "" when no game is in use.
  std::string GameInUse() const { return session_.GameInUse(); }
  const OpenedItem& item() const { return item_; }
  bool item_open() const { return item_open_; }
  // While a command works on the game's files (an export, an import), the item can be neither
  // closed nor edited.
  bool busy() const { return busy_; }
  // The encoding of the game's texts.
  const TextEncoding& encoding() const { return session_.encoding(); }
  const LayoutOptions& layout_options() const { return context_.layout_options; }
  // The way to the disk the editor was given.
  FileSystem& file_system() const { return *context_.fs; }

  // ---- What the user did in a face
  // The box of `slot` now holds `text`, put there by `source`: typed by the user (the title's
  // mark, the gauge and the status follow; the status message goes), or the face's fill after
  // kTextsReplaced (the text as filled, no edit).
  void TextChanged(int slot, const std::string& text, TextSource source);
  // The user moved from one text box to another: the last command's sentence goes.
  void MovedToAnotherBox();
  // A sentence that is said only when nothing else is being said (a note of the spelling).
  void SayNote(const std::string& text);

  // ---- Before a command sets the item aside (Close, Open, Open Game Item, Import, Game Folder,
  // a language, Exit)
  // The question to ask while the texts are not saved: "Save the changes to VNSWORD.ITM?"
  // (Yes/No/Cancel); nullopt when there is nothing to ask. Before Exit it is the only question
  // (MayExit).
  std::optional<Prompt> QuestionBefore() const;
  // What `answer` to that question does: Yes saves (true when the save went through), No drops
  // the edits (true), Cancel keeps the item and its texts (false). True: the command goes on.
  bool Answered(Answer answer);
  // Both through Prompts: true when the command may go on.
  bool MaySetItemAside();
  // Before the program ends: with texts not saved, the save question alone (Yes saves and ends,
  // No ends without saving, Cancel stays); without them, "Are you sure you want to quit ?". True
  // when the program may end.
  bool MayExit();

  // ---- Commands. Each asks what it must through Prompts (the question about texts not saved
  // first, when it sets the item aside), reports what went wrong there too, and says what it did
  // in the status bar. Those with a dialog run it through the face (RunDialog) and check and
  // carry out each form the user confirms in it. A command that may not run now (Commands())
  // does nothing.
  // Open Item File: a file of a folder, the dialog starting in the game folder. A file that
  // cannot be read as an item is told and the dialog stays.
  void ChooseItemFile(const RunDialog<std::string, FileForm>& run);
  // Makes the item file at `path`, known to the user as `name`, the item being edited. False when
  // it cannot be read as an item: the user was told and nothing changed.
  bool OpenItem(const std::string& path, const std::string& name);
  // Open Game Item: a row of the game's items, as `run`'s ItemSearch shows them (those the
  // history of saves names marked changed). An item that cannot be opened is told and the dialog
  // stays.
  void ChooseGameItem(const RunDialog<ItemSearch, size_t>& run);
  // Opens the game's item `resref` where the game finds it. False when it cannot (told).
  bool OpenGameItem(const std::string& resref);
  // Saves the texts: four new strings appended to the game's tables, the item pointed at them.
  // True when the texts are in the game; a save that fails changes nothing and is reported.
  bool Save();
  // Asks about texts not saved, then closes the item. False when the user kept it.
  bool CloseItem();
  // Game Folder: the game chosen in the dialog becomes the one in use (UseGame).
  void ChooseGame(const RunDialog<GameFolderStart, GameSelection>& run);
  // Makes the game `selection` names the one in use (the open item is closed first) and
  // remembers it. A folder that holds no game is told, and nothing changes (false).
  bool UseGame(const GameSelection& selection);
  // The Language menu's `locale` ("" for the game's own): after the question about texts not
  // saved, the game's texts in that language, the open item shown in it; remembered for the
  // game. The same language again, or Cancel, changes nothing (kGameChanged tells the face to
  // check the one in use again).
  void ChooseLanguage(const std::string& locale);
  // Import Item: a package installed into the game's override folder, the dialog starting in
  // `package`'s folder with it selected, or in the game folder. The form is checked and
  // installed (the program busy meanwhile); a failure is told and the dialog stays. The item
  // installed is then the one being edited (TakeImported).
  void ImportItem(const std::string& package, const RunDialog<ImportStart, ImportForm>& run);
  // Export Item and Text: the package of the open item and its texts, written into the folder
  // chosen (named after the item; an item of the archives packed from its bytes), after the
  // question when a package of that name is there (No keeps the dialog). The texts left alone go
  // as the table now holds them. A failure is told and the dialog stays. The dialog starts where
  // the last export went (ExportStartFolder), which becomes the folder written into.
  void ExportItem(const RunDialog<std::string, std::string>& run);
  // File > History...: the item's versions and the game's own texts (ItemHistoryOf), in the
  // face's dialog; the row the user restores is checked (a version the table lost is refused and
  // said, the dialog stays), the question about texts not saved comes first, then RestoreTexts.
  void ShowHistory(const RunDialog<ItemHistoryList, size_t>& run);
  // Points the item open at `refs` (an earlier version's strrefs, or the game's own): no string
  // is added, the item is written as a save writes it, and the restore is recorded in the
  // history. The window then shows the texts restored, and says it restored `what`. False when
  // it failed (told).
  bool RestoreTexts(const ItemRefs& refs, const std::string& what);
  // Export as Mod: a mod of the items ticked (the open item first, as the window shows its
  // texts, then the game's items as the game holds them; their texts in every language, the
  // author), written as the form says. The checks of the writing come first, over every item in
  // every language of the mod: what they find is listed, Export Anyway or Cancel (which keeps the
  // dialog); then the question when a mod of that name is there (No keeps the dialog). The
  // folder and the author are remembered once the mod is written.
  void ExportItemAsMod(const RunDialog<ModStart, ModForm>& run);
  // Where an export dialog, of a package or of a mod, starts: in the folder the last export went
  // into while it is there; else in the game folder while it is there; else in the user's own.
  std::string ExportStartFolder() const;
  // What an export into `folder` writes, for the dialog to show while the user picks:
  // "Writes /x/VNSWORD.KPX." or "Replaces /x/VNSWORD.KPX (after asking)."; "" with no item open
  // or a name no package can have.
  std::string ExportTarget(const std::string& folder) const;

  // The last step of an import: the item `imported` becomes the one being edited with the
  // package's texts, the user is asked "Do You Want to save this Item now ?" and the texts are
  // saved, or a warning says they are not.
  void TakeImported(const ImportedItem& imported);

 private:
  void Notify(unsigned changes);
  FileSystem& fs() const { return *context_.fs; }
  Prompts& prompts() { return *context_.prompts; }
  void SetBusy(bool busy);
  // Runs `work` on the game's files with the item busy; what failed is told and ends the busy
  // state (nullopt). A success leaves it busy until the command has said so.
  template <class Written>
  std::optional<Written> Busy(const std::function<Result<Written>()>& work);
  // A dialog of a command ended without the command done: a note that waits (the table read
  // again) is said now.
  void CommandCancelled();
  void OpenGameFolder(const std::string& folder, bool any);
  void CheckTable();
  void RefreshItemTexts();
  void SayTableNote();
  void ShowItem(OpenedItem item);
  void ClearItem();
  void FillText(int slot, const ItemText& text, bool& reported);
  void FillBytes(int slot, const std::string& bytes);
  Result<std::array<std::string, 4>> TextBytes(const char* verb) const;
  // The save: what it writes, the question about other languages, the question when another
  // program saved the item meanwhile, and the texts the item then shows.
  Result<TextsToSave> TextsToSaveNow() const;
  ItemToSave ItemToSaveNow() const;
  std::optional<OtherLanguages> AskAboutOtherLanguages(const ItemToSave& item,
                                                       const TextsToSave& texts);
  void TakeSavedTexts(const SaveOutcome& outcome, const TextsToSave& texts);
  // The strrefs the item shows; nullopt for none of this game's (an import not saved).
  std::optional<ItemRefs> RefsShown() const;
  // Works out which other items show each text of the item now (sharing_), and tells the face.
  void FindSharingItems();
  void ShowMessage(const std::string& text, const std::string& path = std::string());
  void ClearMessage();
  void SetPanel(const std::string& text);
  std::string ItemShownName() const;
  std::string ShownPath(const std::string& path) const { return session_.ShownPath(path); }
  std::optional<std::vector<ItemRow>> GameItems();
  ImportChoices ImportChoicesFor(const ImportForm& form) const;
  std::optional<std::string> ReplaceQuestionBeforeImport(const ImportForm& form) const;
  Result<ImportedItem> Install(const ImportForm& form, bool replace);
  Result<std::string> ExportPackageTo(const std::string& folder);
  std::optional<std::string> ReplaceQuestionBeforeExport(const std::string& folder) const;
  void PackageExported(const std::string& path);
  std::optional<ItemForMod> OpenItemForMod();
  std::vector<ItemRow> ModRows(const ItemForMod& open);
  std::vector<bool> ChangedRows(const std::vector<ItemRow>& rows, size_t open_row = SIZE_MAX);
  std::optional<ModOfItems> ModOfForm(const ModForm& form, const std::vector<ItemRow>& rows,
                                      const ItemForMod& open);
  void ModExported(const ModWritten& written);

  EditorContext context_;
  std::function<void(unsigned)> listener_;
  // The file given on the command line, read by LoadGame, until it is opened.
  std::optional<Result<FileArgument>> command_line_file_;
  GameSession session_;
  EditedTexts texts_;
  StatusLine status_;
  OpenedItem item_;
  bool item_open_ = false;
  bool busy_ = false;
  // The texts are an imported item's, which its references do not name yet; and the references
  // of the item it replaced, whose texts were its texts before.
  bool import_unsaved_ = false;
  std::optional<ItemRefs> import_replaced_refs_;
  // The game's items, listed once per game for the texts they share (dropped when another game,
  // language or table is in use); what each text of the item open shares with them.
  std::optional<std::vector<ItemRow>> game_items_;
  std::array<std::vector<std::string>, 4> sharing_;
};

// The question before a save that would leave the languages of `same` showing the same old text
// as `edited` (language folders): "English (en_US) and Deutsch (de_DE) show the same identified
// description as Français (fr_FR) did. Give them the new text too?" (Yes/No/Cancel).
Prompt OtherLanguagesQuestion(const SameOldTexts& same, const std::string& edited);
// The question when the checks before a mod's export found something: the findings, missing
// texts first (at most a screenful, then how many more), Export Anyway (kYes) or Cancel (kNo,
// the default).
Prompt ModFindingsQuestion(const ModFindings& found);
// The question when another program saved `item_name` since its texts were shown.
Prompt SaveOverQuestion(const std::string& item_name);

// The save's sentence, for the status bar and the command line alike: "Strings 12 to 15 added
// to dialogF.tlk and dialog.tlk; the previous file is dialog.bak" (no final full stop).
std::string StringsAddedSentence(const DialogueTables& tables, const SaveOutcome& outcome);

}  // namespace varnelle
