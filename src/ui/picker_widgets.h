// The pickers shared by the open, import and export dialogs: the drive list, the folder list, and
// the list of a folder's files from which the name list is filled.
#pragma once

#include <QComboBox>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/file_system.h"

namespace varnelle {

// A path as the file system functions take it, and back.
std::string PathBytes(const QString& path);
QString PathText(const std::string& path);

// The drive list: one entry per drive, showing its mount point and label. Its change
// notification is QComboBox::currentIndexChanged, raised when the user picks another drive and
// when the program selects one.
class DriveList : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveList(QWidget* parent = nullptr);

  // Replaces the entries without raising the change notification.
  void SetDrives(const std::vector<Drive>& drives);
  const std::vector<Drive>& drives() const { return drives_; }
  // The mount point of the selected drive; empty when none is selected.
  QString MountPoint() const;
  // Selects the drive that holds `path` (raising the change notification when that is another
  // drive). False when no drive holds it.
  bool SelectDriveOf(const QString& path);

 protected:
  // An arrow key opens the list rather than switching drive at once (a drive that answers slowly,
  // or an unrelated mount, on the way to the one wanted); the drive changes on Enter or a click
  // in the list. The wheel passes over it.
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  std::vector<Drive> drives_;
};

// The folder list: the folders from the root down to the current folder, then the current
// folder's subfolders. A double click or Enter on a folder opens it, Backspace goes up; a click
// or the arrow keys select one, which is the folder chosen. Filled at once from the disk, so
// that whoever listens to folderChanged or chosenChanged sees the new folder.
class FolderList : public QTreeWidget {
  Q_OBJECT
 public:
  enum class Move { kMoved, kDeviceUnavailable, kFailed };

  explicit FolderList(FileSystem& fs, QWidget* parent = nullptr);

  // The current folder, with the system's separators; a root ends in a separator.
  QString path() const;
  // The folder selected, written as path() is: the current folder until the user selects
  // another entry, and again after every move.
  QString chosen() const;
  // Makes `path` the current folder. kDeviceUnavailable when the folder (or the drive it is on)
  // cannot be reached or read; kFailed when the path names no folder (a file, an empty text).
  // The list is unchanged after a failure.
  Move SetPath(const QString& path);
  // Opens the folder of the selected entry, as a double click does.
  void OpenSelected();
  // Goes to the parent folder, as Backspace does.
  void GoUp();

 signals:
  // The current folder changed, by the user or by SetPath.
  void folderChanged();
  // The folder chosen changed: the user selected another entry, or the list moved.
  void chosenChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Moves where the user asked; a folder gone since it was listed just refreshes the list.
  void UserMove(const QString& path);
  void Fill(const std::vector<std::string>& subfolders);
  // Tells of a new chosen folder, once.
  void NoteChosen();

  FileSystem& fs_;
  QString path_;    // with '/' separators
  QString chosen_;  // the chosen folder last told of, with '/' separators
  bool filling_ = false;
};

// The file list: the names of every file of its folder, hidden files left out, in name order. A
// folder that cannot be read gives no names. Nobody sees it, so it is no control: the user sees
// and picks in the name list that the dialog fills from it, and a screen reader finds only that.
class FileList {
 public:
  explicit FileList(FileSystem& fs);

  void SetPath(const QString& path);
  QString path() const { return path_; }
  // The names as the file system spells them.
  const std::vector<std::string>& names() const { return names_; }

 private:
  FileSystem& fs_;
  QString path_;
  std::vector<std::string> names_;
};

}  // namespace varnelle
