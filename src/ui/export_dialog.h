// ExportDialog: the dialog of the "Export Item" command, where the user picks the folder that
// receives the package file. It hands the folder to the editor's Export command, and closes once
// the package is written; after a failure, or No to the question before a package is replaced,
// it stays for another folder.
#pragma once

#include <functional>
#include <string>

#include "ui/picker_dialog.h"

namespace varnelle {

class ExportDialog : public PickerDialog {
  Q_OBJECT
 public:
  // Starts in `start_folder`; `export_to` writes the package into a folder, false when it did
  // not.
  ExportDialog(QWidget* owner, FileSystem& fs, Prompts& prompts, const std::string& start_folder,
               std::function<bool(const std::string& folder)> export_to);

 public slots:
  // Writes the package into the folder chosen.
  void Export();

 private:
  std::function<bool(const std::string&)> export_to_;
};

}  // namespace varnelle
