// ImportDialog: the dialog of the "Import Item" command, where the user picks a package file. It
// installs the package's item into the game and hands back what was installed; the owner then
// shows its texts and offers to save them.
#pragma once

#include <string>

#include "packages/package_import.h"
#include "ui/picker_dialog.h"

namespace varnelle {

class ImportDialog : public PickerDialog {
  Q_OBJECT
 public:
  // Installs into the override folder of `game_folder`; a new one is called `override_name`.
  ImportDialog(QWidget* owner, FileSystem& fs, const std::string& game_folder,
               const std::string& override_name = kOverrideFolderName);

  // After the dialog was accepted: the item installed and the package's texts.
  const ImportedItem& imported() const { return imported_; }

 public slots:
  // Installs the selected package. An error is reported and the dialog stays open.
  void Import();

 private:
  std::string game_folder_;
  std::string override_name_;
  ImportedItem imported_;
};

}  // namespace varnelle
