// The drive box and folder list the open, import, export and Game Folder dialogs share, and the
// name list of a folder's files of one type. The dialog that holds them makes their controls in
// its tab order and forwards their notifications here.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor/prompts.h"
#include "platform/drives.h"
#include "platform/file_system.h"

namespace varnelle::win32 {

class FolderPicker {
 public:
  enum class Move { kMoved, kDeviceUnavailable, kFailed };

  // Reads folders through `fs`; says a drive that cannot be read through `prompts`.
  FolderPicker(FileSystem& fs, Prompts& prompts) : fs_(fs), prompts_(prompts) {}

  // The controls, each made where the dialog's tab order wants it.
  HWND CreateDriveBox(HWND dialog, int id);
  HWND CreateFolderList(HWND dialog, int id);
  HWND drive_box() const { return drive_box_; }
  HWND folder_list() const { return folder_list_; }

  // The current folder, as Windows spells it; a root ends in a backslash.
  const std::string& path() const { return path_; }
  // The folder chosen: the one selected in the list, else the current folder.
  std::string chosen() const;
  // Starts in `folder` (the game folder), or in the working directory when it is empty or no
  // folder.
  void Start(const std::string& folder);
  // Makes `folder` the current folder. The list is unchanged after a failure.
  Move MoveTo(const std::string& folder);

  // The dialog's notifications: true when the current folder changed. A drive that cannot be
  // read is reported as "Device Unavailable", and the drive box goes on showing it.
  bool OnDriveBox(int code);
  bool OnFolderList(int code);
  // Enter on the folder list opens the folder selected; true when it moved.
  bool OpenSelected();
  // A key in the folder list (WM_VKEYTOITEM): Backspace goes up. -2 when handled, -1 otherwise.
  INT_PTR OnFolderKey(int key);
  // A dialog's message: true when it was a key in the folder list, with `result` set; then
  // `moved` tells whether the folder list went to another folder.
  bool OnDialogMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result, bool& moved);

 private:
  void SelectDriveOf(const std::string& folder);
  void Fill(const std::vector<std::string>& subfolders);

  FileSystem& fs_;
  Prompts& prompts_;
  HWND drive_box_ = nullptr;
  HWND folder_list_ = nullptr;
  std::vector<Drive> drives_;
  std::string path_;
  std::vector<std::string> entries_;  // the folder each line of the list opens
};

// Fills `list` with the names of `folder`'s files kept by the filter for `extension`, or
// `empty_text` alone; nothing is selected. Gives the names listed (none for the empty text).
std::vector<std::string> FillNameList(FileSystem& fs, HWND list, const std::string& folder,
                                      const std::string& extension, const std::string& empty_text);

}  // namespace varnelle::win32
