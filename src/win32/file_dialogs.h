// The open, import and export dialogs: a drive box, a folder list and, in the open and import
// dialogs, the folder's files of the dialog's type. Each starts where the editor's command says
// and hands the form the user fills to the command; the command says whether the dialog is done
// (it told the user why otherwise, and the dialog stays for another try).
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

// Control ids, shared with the tests of the face.
enum FileDialogControl : int {
  kDriveBox = 101,
  kFolderList = 102,
  kNameList = 103,
  kItemName = 104,
  kItemNameNote = 105,
  kPackageCodePage = 106,
  kExportFile = 107,
  kActionButton = IDOK,
  kCancelButton = IDCANCEL,
};

// The open dialog, "Open Item File": the action gets the folder and the item file's name.
class OpenDialog final : public Dialog {
 public:
  using Action = std::function<bool(const FileForm&)>;
  OpenDialog(FileSystem& fs, Prompts& prompts, std::string start_folder, Action open);

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;
  void Refresh();

  FileSystem& fs_;
  Prompts& prompts_;
  std::string start_folder_;
  Action open_;
  FolderPicker picker_;
  std::vector<std::string> names_;
};

// The import dialog, "Import Item": the action gets the package chosen, the item name to install
// it under and the code page its texts are read in.
class ImportDialog final : public Dialog {
 public:
  using Action = std::function<bool(const ImportForm&)>;
  ImportDialog(FileSystem& fs, Prompts& prompts, ImportStart start, Action import);

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;
  void Refresh();
  std::string ChosenName() const;
  void PackageChosen();
  void ShowName(const ImportName& name);

  FileSystem& fs_;
  ImportStart start_;
  Action import_;
  FolderPicker picker_;
  std::vector<std::string> names_;
};

// The export dialog, "Export Item": the action gets the folder chosen, the one selected in the
// folder list.
class ExportDialog final : public Dialog {
 public:
  using Action = std::function<bool(const std::string& folder)>;
  // `target` says which file an export into a folder writes (Editor::ExportTarget).
  ExportDialog(FileSystem& fs, Prompts& prompts, std::string start_folder, Action export_to,
               std::function<std::string(const std::string& folder)> target = {});

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;

  void ShowTarget();

  std::string start_folder_;
  Action export_to_;
  std::function<std::string(const std::string&)> target_;
  FolderPicker picker_;
};

}  // namespace varnelle::win32
