// Help while writing, one decision for every face: the words known in the game's language (a
// speller, the game's own words, the user's word list), what is marked in a box's text and how
// (tokens set apart, unknown words and the other findings underlined), what the tool tip says at
// a place, what the box's context menu holds, and Add to Dictionary. A face draws the marks,
// shows the tips and builds the menu from what this says.
//
// The speller and the game's own words are set up away from the window's thread, once the
// window has been shown (Begin): the window never waits for them. A game or language chosen
// while they are read stops that reading and leaves it to end unseen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/language.h"
#include "checks/personal_words.h"
#include "checks/speller.h"
#include "checks/text_checks.h"
#include "checks/words.h"
#include "editor/editor.h"

namespace varnelle {

// What a mark is.
enum class MarkKind {
  kKnownToken,    // a token the game replaces: set apart, no mistake
  kUnknownWord,   // a word no dictionary of the game's language knows, nor the game, nor the user
  kTokenProblem,  // a token the game does not replace, or a "<" without its ">"
  kSlip,          // the markup, whitespace, a character the encoding lacks, a name's line break
};

enum class MarkLine { kNone, kWave, kDots };

// How a face draws a mark: an underline of a kind and colour, or the text itself in a colour
// and a little bolder.
struct MarkLook {
  MarkLine line = MarkLine::kNone;
  uint32_t colour = 0;  // 0xRRGGBB
  bool text_coloured = false;
};
MarkLook LookOf(MarkKind kind);

struct TextMark {
  size_t begin = 0;  // in UTF-16 units of the box's text, line breaks as one "\n"
  size_t end = 0;
  MarkKind kind = MarkKind::kSlip;
  bool operator==(const TextMark&) const = default;
};

// An unknown word at a place of a box's text, with the words the user may have meant.
struct WordToMend {
  size_t begin = 0;  // UTF-16 units
  size_t end = 0;
  std::string word;
  std::vector<std::string> suggestions;  // best first, seven at most
};

// An entry of a box's context menu.
enum class BoxCommand {
  kReplaceWord,      // `text` replaces [begin, end)
  kNoSuggestions,    // shown, never enabled
  kAddToDictionary,  // `text` is the word
  kInsertToken,      // the submenu of TokenMenu()
  kUndo,
  kCut,
  kCopy,
  kPaste,
  kDelete,
  kSelectAll,
  kSeparator,
};
struct BoxMenuEntry {
  BoxCommand command = BoxCommand::kSeparator;
  std::string caption;  // its access key marked by '&'
  bool enabled = true;
  std::string text;
  size_t begin = 0;
  size_t end = 0;
};
// What a box can do as its menu opens.
struct BoxState {
  bool editable = false;
  bool can_undo = false;
  bool has_selection = false;
  bool can_paste = false;
  bool has_text = false;
};

// An entry of the Insert Token menus: the token and, after a tab, what the game shows for it.
struct TokenMenuEntry {
  std::string token;    // "<CHARNAME>"
  std::string caption;  // "<CHARNAME>\tthe main character's name"
  std::string becomes;  // "the main character's name"
  size_t index = 0;     // its place in KnownTokens()
};
const std::vector<TokenMenuEntry>& TokenMenu();
// The Insert Token menus group the tokens in submenus, so that none fills the screen: the main
// character, gender words, time and place, other. Every token is in one group.
struct TokenMenuGroup {
  std::string caption;  // its access key marked by '&': "The &main character"
  std::vector<TokenMenuEntry> entries;
};
const std::vector<TokenMenuGroup>& TokenMenuGroups();

struct WritingHelpContext {
  FileSystem* fs = &RealFileSystem();
  // Where spellers come from; none checks no spelling and says nothing of it. Not owned.
  SpellerSource* spellers = nullptr;
  // The folder of the user's word lists; "" keeps added words for this run only.
  std::string settings_folder;
  // Called on the thread that read the words once they are in: the face then calls TakeWords on
  // its own thread. Never called once the WritingHelp is gone.
  std::function<void()> words_ready;
};

class WritingHelp {
 public:
  // Notes for the user (no dictionary, a word list that cannot be written) go to the editor's
  // status bar; the game, its language and the item are the editor's.
  WritingHelp(Editor& editor, WritingHelpContext context);
  ~WritingHelp();
  WritingHelp(const WritingHelp&) = delete;
  WritingHelp& operator=(const WritingHelp&) = delete;

  // The window has been shown: the speller and the words of the game in use are set up from now
  // on. Before, nothing is checked against a speller.
  void Begin();
  // After kGameChanged: the game or its language changed. The speller and words of the game
  // before are dropped (a reading of them is stopped and never waited for), and those of this
  // one set up. True when the known words changed.
  bool UseGame();
  // After kItemChanged: the item's texts as the table holds them are the item's own words.
  void UseItem();
  // After words_ready, on the face's thread: takes what was read. True when the known words
  // changed (the face marks its boxes again and counts the findings anew).
  bool TakeWords();
  // Waits for the words being read and takes them (tests; a face never waits).
  bool WaitForWords();

  // Adds `word` to the user's list for the language, kept in the settings folder; a list that
  // cannot be written is said, and the word is still known for this run. True: the words
  // changed.
  bool AddToDictionary(const std::string& word);

  // The marks of `text`, the text of the box of `slot` as it is now, in the order they lie.
  std::vector<TextMark> Marks(int slot, std::string_view text) const;
  // What the tool tip says at UTF-16 `position` of `text`: what a token becomes, what is wrong
  // there; "" for nothing.
  std::string ToolTipAt(int slot, std::string_view text, size_t position) const;
  // The unknown word of `text` at `position`, touched by it at either end; nullopt for none.
  std::optional<WordToMend> UnknownWordAt(int slot, std::string_view text, size_t position) const;
  // The context menu of the box of `slot` whose text is `text`, opened at `position`: the
  // suggestions for an unknown word there and Add to Dictionary, Insert Token, then the box's
  // own commands.
  std::vector<BoxMenuEntry> BoxMenu(int slot, std::string_view text, size_t position,
                                    const BoxState& state) const;

  // What the findings are checked against (Editor::Findings).
  CheckContext Context() const;
  bool checks_spelling() const { return speller_->available(); }
  const TextLanguage& language() const { return language_; }
  size_t game_word_count() const { return game_words_.size(); }

 private:
  struct Reading;
  void StartReading();
  bool Take(Reading& reading);
  void DropFinishedReadings();
  CheckContext ContextFor(int slot) const;

  Editor& editor_;
  WritingHelpContext context_;
  bool begun_ = false;
  TextLanguage language_;
  // What the words were read for: the table, its encoding and the language.
  std::string reading_key_;
  std::unique_ptr<Speller> speller_;
  PersonalWords personal_;
  WordSet game_words_;
  WordSet item_words_;
  std::unique_ptr<Reading> reading_;  // the one whose words are wanted
  std::vector<std::unique_ptr<Reading>> stopped_;  // asked to stop, left to end unseen
  // Languages the user was told have no speller, so that it is said once.
  std::vector<std::string> told_no_speller_;
};

}  // namespace varnelle
