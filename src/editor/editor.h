// The editing session every face shows: the game and language in use, the item open, its four
// texts and their edit state, whether an import is not saved yet, whether the program is busy.
// It decides what the title, the status bar and the command states say, what to ask before a
// command sets the item aside and what each answer does, and it runs the commands through the
// engine. A face builds its widgets, forwards what the user did, and shows what the editor says.
//
// Plain standard C++, no toolkit. Texts cross this interface as UTF-8 with "\n" line breaks;
// questions and messages go through Prompts; what changed is told through the listener, so that
// a face redraws only what it must.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks/text_checks.h"
#include "editor/prompts.h"
#include "games/game_layout.h"
#include "games/file_argument.h"
#include "games/opened_game.h"
#include "games/save_texts.h"
#include "packages/mod_export.h"
#include "packages/package_import.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace varnelle {

// A game and how to read it: what the Game Folder dialog hands back and what is remembered.
struct GameSelection {
  std::string folder;    // the game folder
  std::string locale;    // an Enhanced Edition's language folder; "" for the game's own
  std::string encoding;  // "" for the game's own
};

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
  // The user's language and where the games keep their user folders.
  LayoutOptions layout_options = LayoutOptionsFromEnvironment();
  // Where the program was started: the game when no other is found, and what relative paths
  // in sentences are taken from. The process's working directory when empty.
  std::string working_directory;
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
  // A text was replaced (an item opened, closed, imported, or read again where the user had not
  // edited it): the face fills that box from Text()/ShowsMissingText() and tells TextShown what
  // the box then holds. One bit per slot, TextReplaced(slot); kTextsReplaced is all four.
  kTextsReplaced = 0xFu << 8,
};
// The bit of kTextsReplaced for `slot`.
constexpr unsigned TextReplaced(int slot) { return 1u << (8 + slot); }

// Which commands may run now; a face enables its menu items and boxes from these.
struct CommandStates {
  bool import_item = true;
  bool export_item = false;
  bool export_mod = false;
  bool open_item = true;
  bool open_game_item = true;
  bool game_folder = true;
  bool save = false;
  bool close = false;
  bool exit = true;
  bool insert_token = false;  // Edit > Insert Token: only into a box that takes typing
  bool findings = false;
  bool languages = false;     // the Language menu: an Enhanced Edition with language folders
  bool texts_editable = false;  // the four boxes take typing
  bool operator==(const CommandStates&) const = default;
};

// One entry of the Language menu.
struct LanguageChoice {
  std::string caption;  // with its access key marked by '&': "The &game's own (en_US)", "&fr_FR"
  std::string locale;   // the language folder; "" for the game's own choice
  bool checked = false;
};

// A sentence about what just happened, shown over the whole status bar until the user edits a
// text, moves to another box or runs the next command.
struct StatusMessage {
  std::string text;
  // A part of `text` (a path) that a face shortens first when the sentence is too long.
  std::string path;
};

// A text's length against the game's limit, for the byte gauge.
struct ByteCount {
  int64_t gauge = 0;  // how far the gauge is filled: the byte count, at most `limit`
  int64_t limit = 0;
  // "12 of 4096 bytes", "5000 of 4096 bytes: too long for the game", or why the text cannot be
  // stored ("The character ... "); "" when no text is being edited.
  std::string text;
};

// The commands that set the open item aside, and so ask first about texts not saved.
enum class SetAside { kClose, kOpen, kImport, kGameFolder, kExit, kLanguage };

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
  // path is returned for the face to open the import at; a file that is neither is said.
  std::optional<std::string> OpenCommandLineFile();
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
  const std::string& StatusPanel() const { return status_panel_; }
  // The sentence over the status bar; nullopt when none is shown.
  const std::optional<StatusMessage>& Message() const { return message_; }
  // The Language menu's entries, the one in use checked; none when the menu is disabled.
  std::vector<LanguageChoice> LanguageChoices() const;
  // The text of `slot` (kNameUnidentified...), UTF-8 with "\n" line breaks.
  const std::string& Text(int slot) const;
  // Whether `slot` shows the placeholder of a missing text (kMissingTextShown): the item has no
  // such text and nothing has been typed. It then stands for an empty text.
  bool ShowsMissingText(int slot) const;
  // Whether the item has no text in `slot` (none was saved there yet): an empty box then shows
  // the placeholder and stands for an empty text; typed into, it is edited.
  bool TextIsMissing(int slot) const;
  // Whether `slot` would store something other than what it was filled with or last saved.
  bool Edited(int slot) const;
  // Whether the texts hold what the item does not have yet: edits, or an import not saved.
  bool HasUnsavedTexts() const;
  // The length of `slot`'s text in the game's encoding, for the gauge; nullopt for no slot.
  ByteCount ByteCountOf(std::optional<int> slot) const;
  // What is wrong with the four texts as they are being written, checked against `context`
  // (the face's speller and word lists) and the game's encoding; none with no item open.
  std::vector<Finding> Findings(CheckContext context) const;

  // The program state, for dialogs a face opens and for tests.
  const OpenedGame& game() const { return game_; }
  const std::string& game_folder() const { return game_.layout.game_folder; }
  // The folder of the game in use as the user's system writes it, wherever it was found (the
  // working directory too); "" when no game is in use.
  std::string GameInUse() const;
  const OpenedItem& item() const { return item_; }
  bool item_open() const { return item_open_; }
  bool busy() const { return busy_; }
  // The encoding of the game's texts.
  const TextEncoding& encoding() const { return encoding_; }
  const LayoutOptions& layout_options() const { return context_.layout_options; }

  // ---- What the user did in a face
  // The user changed `slot`'s text to `text`: the title's mark, the gauge and the status follow
  // (the status message goes).
  void TextEdited(int slot, const std::string& text);
  // After kTextsReplaced: what the face's box made of the text it was filled with (a toolkit may
  // turn some characters into others). That is the text as filled, not an edit.
  void TextShown(int slot, const std::string& text);
  // The face put `text` in `slot` by itself, not from the editor's texts and not typed: that is
  // the slot's text as filled (no edit to ask about), stored as the text in the game's encoding.
  void TextFilled(int slot, const std::string& text);
  // The user moved from one text box to another: the last command's sentence goes.
  void MovedToAnotherBox();
  // A sentence that is said only when nothing else is being said (a note of the spelling).
  void SayNote(const std::string& text);
  // While a dialog exports or imports on the game's files, the item can be neither closed nor
  // edited.
  void SetBusy(bool busy);

  // ---- Before a command sets the item aside
  // The question to ask before `command` sets the open item aside: "Save the changes to
  // VNSWORD.ITM?" (Yes/No/Cancel) while the texts are not saved; nullopt when there is nothing to
  // ask. Exit's own question, "Are you sure you want to quit ?", comes after it (MayExit).
  std::optional<Prompt> QuestionBefore(SetAside command) const;
  // What `answer` to that question does: Yes saves (true when the save went through), No drops
  // the edits (true), Cancel keeps the item and its texts (false). True: the command goes on.
  bool Answered(SetAside command, Answer answer);
  // Both through Prompts: true when `command` may go on.
  bool MaySetItemAside(SetAside command);
  // Before the program ends: texts not saved are offered a save, then "Are you sure you want to
  // quit ?". True when the program may end.
  bool MayExit();

  // ---- Commands. Each reports what went wrong through Prompts and says what it did in the
  // status bar. The ones a face runs after its own dialog do not ask MaySetItemAside: the face
  // asks before it opens the dialog.
  // Makes the item file at `path`, known to the user as `name`, the item being edited. False when
  // it cannot be read as an item: the user was told and nothing changed.
  bool OpenItem(const std::string& path, const std::string& name);
  // The game's items for the Open Game Item list; nullopt when they cannot be listed (told).
  std::optional<std::vector<ItemRow>> GameItems();
  // Opens the game's item `resref` where the game finds it. False when it cannot (told).
  bool OpenGameItem(const std::string& resref);
  // A face's dialog was cancelled: a note that waits (the table read again) is said now.
  void CommandCancelled();
  // Saves the texts: four new strings appended to the game's tables, the item pointed at them.
  // True when the texts are in the game; a save that fails changes nothing and is reported.
  bool Save();
  // Asks about texts not saved, then closes the item. False when the user kept it.
  bool CloseItem();
  // Makes the game `selection` names the one in use (the open item is closed first) and
  // remembers it.
  void UseGame(const GameSelection& selection);
  // The Language menu's `locale` ("" for the game's own): after the question about texts not
  // saved, the game's texts in that language, the open item shown in it; remembered for the
  // game. The same language again, or Cancel, changes nothing (kGameChanged tells the face to
  // check the one in use again).
  void ChooseLanguage(const std::string& locale);

  // Export: the package of the open item and its texts, written into `folder` (named after the
  // item; an item of the archives packed from its bytes). The texts left alone go as the table
  // now holds them. Returns the package's path, or why nothing was written (the face's dialog
  // reports it). Nothing is said in the status bar until PackageExported.
  Result<std::string> ExportPackageTo(const std::string& folder);
  // What to ask before the package of the open item is written into `folder`, where a package
  // of its name already is: "VNSWORD.KPX already exists in FOLDER.\nReplace it?" (Yes/No, No
  // the default; No keeps the dialog open). nullopt when nothing would be replaced.
  std::optional<std::string> ReplaceQuestionBeforeExport(const std::string& folder) const;
  // Where an export dialog, of a package or of a mod, starts: in the folder the last export went
  // into while it is there; else in the game folder while it is there; else in `home`.
  std::string ExportStartFolder(const std::string& home) const;
  // The user exported into `folder`: the next export starts there.
  void RememberExportFolder(const std::string& folder);
  // The face's export dialog finished with the package at `path`: the status says so and the
  // completion box shows.
  void PackageExported(const std::string& path);

  // Export as Mod: what the mod of the open item holds (its texts in every language, the
  // author); nullopt when it cannot be made (told). The face's dialog names it and writes it.
  std::optional<ModToWrite> ModToExport();
  // The face's mod dialog wrote `written`: the status says so, the completion box shows, and
  // what went wrong after the mod was in place is shown.
  void ModExported(const ModWritten& written);

  // Import: how a package is installed into this game (the override folder's name, the game's
  // encoding); the face's dialog adds the item's name and the package's code page.
  ImportChoices ImportChoicesForGame() const;
  // The face's import dialog installed `imported`: it becomes the item being edited with the
  // package's texts, the user is asked "Do You Want to save this Item now ?" and the texts are
  // saved, or a warning says they are not.
  void TakeImported(const ImportedItem& imported);

 private:
  struct Box;
  void Notify(unsigned changes);
  FileSystem& fs() const { return *context_.fs; }
  Prompts& prompts() { return *context_.prompts; }
  void OpenGameFolder(const std::string& folder, bool any);
  void SayIfNoDialogueFile();
  void CheckTable();
  void RefreshItemTexts();
  void SayTableNote();
  void ShowItem(OpenedItem item);
  void ClearItem();
  void FillText(int slot, const ItemText& text, bool& reported);
  void FillBytes(int slot, const std::string& bytes);
  void FillEmpty(int slot);
  Result<std::array<std::string, 4>> TextBytes(const char* verb) const;
  // The save: what it writes, the question about other languages, the question when another
  // program saved the item meanwhile, and the texts the item then shows.
  Result<TextsToSave> TextsToSaveNow() const;
  ItemToSave ItemToSaveNow() const;
  std::optional<OtherLanguages> AskAboutOtherLanguages(const ItemToSave& item,
                                                       const TextsToSave& texts);
  void TakeSavedTexts(const SaveOutcome& outcome, const TextsToSave& texts);
  void ShowMessage(const std::string& text, const std::string& path = std::string());
  void ClearMessage();
  void SetPanel(const std::string& text);
  std::string ItemShownName() const;
  std::string ShownPath(const std::string& path) const;

  EditorContext context_;
  std::function<void(unsigned)> listener_;
  // The file given on the command line, read by LoadGame, until it is opened.
  std::optional<Result<FileArgument>> command_line_file_;
  OpenedGame game_;
  TextEncoding encoding_;
  std::optional<std::string> game_name_;  // what the title calls the game
  std::string own_locale_;                // the language the game itself chooses
  OpenedItem item_;
  bool item_open_ = false;
  bool busy_ = false;
  // The texts are an imported item's, which its references do not name yet; and the references
  // of the item it replaced, whose texts were its texts before.
  bool import_unsaved_ = false;
  std::optional<ItemRefs> import_replaced_refs_;
  std::unique_ptr<std::array<Box, 4>> boxes_;
  std::string status_panel_;
  std::optional<StatusMessage> message_;
  // That the table was read again, for the next status message.
  std::string table_note_;
};

// The question before a save that would leave the languages of `same` showing the same old text
// as `edited` (language folders): "English (en_US) and Deutsch (de_DE) show the same identified
// description as Français (fr_FR) did. Give them the new text too?" (Yes/No/Cancel).
Prompt OtherLanguagesQuestion(const SameOldTexts& same, const std::string& edited);
// The question when another program saved `item_name` since its texts were shown.
Prompt SaveOverQuestion(const std::string& item_name);

// The save's sentence, for the status bar and the command line alike: "Strings 12 to 15 added
// to dialogF.tlk and dialog.tlk; the previous file is dialog.bak" (no final full stop).
std::string StringsAddedSentence(const DialogueTables& tables, const SaveOutcome& outcome);

}  // namespace varnelle
