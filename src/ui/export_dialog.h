// ExportDialog: the dialog of the "Export Item" command, where the user picks the folder that
// receives the package file. It hands the folder to the editor's Export command, and closes once
// the package is written; after a failure, or No to the question before a package is replaced,
// it stays for another folder.
#pragma once

#include <functional>
#include <string>

#include "ui/picker_dialog.h"

class QLabel;

namespace varnelle {

class ExportDialog : public PickerDialog {
  Q_OBJECT
 public:
  // Starts in `start_folder`; `export_to` writes the package into a folder, false when it did
  // not.
  // `target` says which file an export into a folder writes (Editor::ExportTarget).
  ExportDialog(QWidget* owner, FileSystem& fs, Prompts& prompts, const std::string& start_folder,
               std::function<bool(const std::string& folder)> export_to,
               std::function<std::string(const std::string& folder)> target = {});

 public slots:
  // Writes the package into the folder chosen.
  void Export();
  // Says which file an export into the folder chosen writes.
  void ShowTarget();

 private:
  std::function<bool(const std::string&)> export_to_;
  std::function<std::string(const std::string&)> target_;
  QLabel* target_label_ = nullptr;
};

}  // namespace varnelle
