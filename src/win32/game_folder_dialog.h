// The "Game Folder" dialog: where the user chooses the game the editor works on: a folder picked
// with the folder list and drive box, or one of the games found on this machine; for an Enhanced
// Edition the language of its texts; and the encoding they are stored in. It hands the game
// chosen to the editor's Game Folder command, and ends once that game is in use.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/forms.h"
#include "editor/prompts.h"
#include "platform/file_system.h"
#include "win32/dialog.h"
#include "win32/pickers.h"

namespace varnelle::win32 {

enum GameFolderControl : int {
  kGameFolderList = 401,
  kGameDriveBox = 402,
  kGamesFound = 403,
  kLanguageBox = 404,
  kEncodingBox = 405,
};

class GameFolderDialog final : public Dialog {
 public:
  // Starts at the game in use, offers the games found and the choices for the folder shown as
  // `start` says; `use` makes a game chosen the one in use, false when it could not (told).
  GameFolderDialog(FileSystem& fs, Prompts& prompts, GameFolderStart start,
                   std::function<bool(const GameSelection&)> use);

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;
  // The folder list moved: the language and encoding follow the game there, and that folder is
  // the one chosen now.
  void FolderChanged();
  // A game of the list was selected: the folder list moves to it, and it is the one chosen.
  void GameChosen();
  // The game last selected in the list, or else the folder list's.
  std::string ChosenFolder() const;
  void FillChoices();
  void Use();

  GameFolderStart start_;
  std::function<bool(const GameSelection&)> use_;
  FolderPicker picker_;
  // The folder of the game last selected in the list of games found; "" once the folder list was
  // moved after it.
  std::string chosen_game_;
  std::vector<std::string> locales_;    // per language entry; "" for the game's own
  std::vector<std::string> encodings_;  // per encoding entry; "" for the game's own
};

}  // namespace varnelle::win32
