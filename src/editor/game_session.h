// The game in use as the editor works on it: where it is and how it is laid out, the language
// shown and edited, the encoding of its texts, what the title calls it, and its table's index
// with the fingerprint of the table the index was taken of, so that a table another program
// changed is noticed and read again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "games/game_layout.h"
#include "games/opened_game.h"
#include "platform/file_system.h"
#include "platform/status.h"
#include "platform/text_encoding.h"

namespace varnelle {

// A game and how to read it: what the Game Folder dialog hands back and what is remembered.
struct GameSelection {
  std::string folder;    // the game folder
  std::string locale;    // an Enhanced Edition's language folder; "" for the game's own
  std::string encoding;  // "" for the game's own
};

// One entry of the Language menu.
struct LanguageChoice {
  std::string caption;  // with its access key marked by '&': "The &game's own (en_US)", "&fr_FR"
  std::string locale;   // the language folder; "" for the game's own choice
  bool checked = false;
};

class GameSession {
 public:
  // Paths in sentences are taken from `working_directory` when relative.
  GameSession(FileSystem& fs, LayoutOptions options, std::string working_directory);

  // Makes the game in `folder` the one in use, read as `chosen` says (its language and
  // encoding), without indexing its table; with `any` false, no game. Returns what the user must
  // hear of the folder's layout ("" for nothing).
  std::string Open(const std::string& folder, bool any, const GameSelection& chosen);

  // Whether the table is still to be indexed.
  bool NeedsIndex() const { return !game_.indexed && !game_.layout.dialogue.empty(); }
  // Indexes the table. One that cannot be read leaves an empty index, so that no string is ever
  // read from it, and the error says why.
  Status Index();
  // Whether another program changed the table since it was indexed; it is then indexed again.
  // An error when it cannot be looked at: the index is then empty.
  Result<bool> TableChanged();
  // The note said after a table was read again.
  std::string TableReadAgainNote() const;
  // After a save through the index: the table as it now stands is the one indexed.
  void NoteSaved(FileSystem& fs) { NoteTableSaved(fs, game_); }

  const OpenedGame& game() const { return game_; }
  // The game as a save writes through it (its index grows with the table).
  OpenedGame& game() { return game_; }
  const GameLayout& layout() const { return game_.layout; }
  const std::string& folder() const { return game_.layout.game_folder; }
  // The encoding of the game's texts: the one chosen or the game's own; the user's code page
  // for a game that names none.
  const TextEncoding& encoding() const { return encoding_; }
  // What the title calls the game in use: its name or its folder's, with the language shown in
  // an Enhanced Edition; nullopt when no game is in use (no table where it was looked for).
  const std::optional<std::string>& name() const { return name_; }
  // The folder of the game in use as the user's system writes it; "" when none is in use.
  std::string GameInUse() const;
  // `path` as the user's system writes it, whole, without a final separator but on a root.
  std::string ShownPath(const std::string& path) const;
  // Why no game is in use, said in the status bar; nullopt while the table is there.
  struct Sentence {
    std::string text;
    std::string path;
  };
  std::optional<Sentence> NoTableSentence() const;

  // The Language menu's entries, the one in use checked (`chosen` is the locale remembered for
  // the game); none for a game with no language folders.
  std::vector<LanguageChoice> LanguageChoices(const std::string& chosen) const;
  bool HasLanguages() const {
    return game_.layout.enhanced_edition && !game_.layout.locales.empty();
  }

 private:
  FileSystem& fs_;
  LayoutOptions options_;
  std::string working_directory_;
  OpenedGame game_;
  TextEncoding encoding_;
  std::optional<std::string> name_;
  std::string own_locale_;  // the language the game itself chooses
};

}  // namespace varnelle
