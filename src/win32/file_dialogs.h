// The open, import and export dialogs: a drive box, a folder list and, in the open and import
// dialogs, the folder's files of the dialog's type. Each starts in the game folder and hands
// what the user chose to the action its owner gives; the action says whether the dialog is done
// (it reported its own failure otherwise, and the dialog stays for another try).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "win32/dialog.h"
#include "win32/pickers.h"

namespace varnelle::win32 {

// Control ids, shared with the tests of the face.
enum FileDialogControl : int {
  kDriveBox = 101,
  kFolderList = 102,
  kNameList = 103,
  kItemName = 104,
  kItemNameNote = 105,
  kPackageCodePage = 106,
  kActionButton = IDOK,
  kCancelButton = IDCANCEL,
};

// The open dialog, "Open Item File": the action gets the folder and the item file's name.
class OpenDialog final : public Dialog {
 public:
  using Action = std::function<bool(HWND dialog, const std::string& folder, const std::string& name)>;
  OpenDialog(FileSystem& fs, std::string start_folder, Action open);

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;
  void Refresh();

  FileSystem& fs_;
  std::string start_folder_;
  Action open_;
  FolderPicker picker_;
  std::vector<std::string> names_;
};

// The import dialog, "Import Item": the action gets the package's path, the item name to
// install it under and the code page its texts are read in.
class ImportDialog final : public Dialog {
 public:
  struct Choice {
    std::string package_path;
    std::string item_name;
    std::string package_code_page;
  };
  using Action = std::function<bool(HWND dialog, const Choice& choice)>;
  // `asks_code_page`: whether the package's code page is asked (AsksPackageCodePage);
  // `code_page` is the one offered first.
  // `select` is the package selected at the start (one named on the command line), if any.
  ImportDialog(FileSystem& fs, std::string start_folder, bool asks_code_page, std::string code_page,
               Action import, std::string select = {});

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;
  void Refresh();
  std::string ChosenName() const;
  void PackageChosen();
  void CheckName();

  FileSystem& fs_;
  std::string start_folder_;
  bool asks_code_page_;
  std::string code_page_;
  Action import_;
  std::string select_;
  FolderPicker picker_;
  std::vector<std::string> names_;
  std::string proposal_note_;
};

// The export dialog, "Export Item": the action gets the folder chosen.
class ExportDialog final : public Dialog {
 public:
  using Action = std::function<bool(HWND dialog, const std::string& folder)>;
  ExportDialog(FileSystem& fs, std::string start_folder, Action export_to);

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;

  FileSystem& fs_;
  std::string start_folder_;
  Action export_to_;
  FolderPicker picker_;
};

}  // namespace varnelle::win32
