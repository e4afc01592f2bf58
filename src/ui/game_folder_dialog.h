// GameFolderDialog: where the user chooses the game the editor works on: a folder picked with the
// drive and folder lists, or one of the games found on this machine with one click; for an
// Enhanced Edition the language of its texts; and the encoding the texts are stored in. It
// hands back what was chosen; the main window opens that game.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "editor/forms.h"
#include "editor/prompts.h"
#include "platform/file_system.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace varnelle {

class DriveList;
class FolderList;

class GameFolderDialog : public QDialog {
  Q_OBJECT
 public:
  // Starts at the game in use, offers the games found and the choices for the folder shown as
  // `start` says; `use` makes a game chosen the one in use, false when it could not (told).
  GameFolderDialog(QWidget* owner, FileSystem& fs, Prompts& prompts, const GameFolderStart& start,
                   std::function<bool(const GameSelection&)> use);

  FolderList* folder_list() const { return folder_list_; }
  DriveList* drive_list() const { return drive_list_; }
  QListWidget* games_found() const { return games_found_; }
  QComboBox* language() const { return language_; }
  QComboBox* encoding() const { return encoding_; }
  QPushButton* use_button() const { return use_button_; }
  QPushButton* cancel_button() const { return cancel_button_; }

 public slots:
  // Uses the game chosen last: the one last selected in the list of games found, or the folder
  // last selected or entered in the folder list, whichever the user did last. A folder that
  // holds no game leaves the dialog open.
  void Use();

 private slots:
  void OnDriveChanged();
  // A folder was selected or entered in the folder list: the language and encoding follow the
  // game there.
  void OnFolderChanged();
  // A game of the list was selected or clicked: the folder list moves to it.
  void OnGameChosen();

 private:
  std::string ChosenFolder() const;

  FileSystem& fs_;
  Prompts& prompts_;
  // The folder of the game last selected in the list of games found; "" once the user moved the
  // folder list after it.
  std::string chosen_game_;
  bool following_game_ = false;  // the folder list is moving to chosen_game_
  std::vector<FoundGame> found_;
  std::function<GameFolderChoices(const std::string&)> choices_;
  std::function<bool(const GameSelection&)> use_;
  QLabel* current_ = nullptr;
  DriveList* drive_list_ = nullptr;
  FolderList* folder_list_ = nullptr;
  QListWidget* games_found_ = nullptr;
  QComboBox* language_ = nullptr;
  QComboBox* encoding_ = nullptr;
  QPushButton* use_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace varnelle
