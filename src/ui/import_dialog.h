// ImportDialog: the dialog of the "Import Item" command, where the user picks a package file. It
// installs the package's item into the game and hands back what was installed; the owner then
// shows its texts and offers to save them.
#pragma once

#include <string>

#include "packages/package_import.h"
#include "ui/picker_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace varnelle {

class ImportDialog : public PickerDialog {
  Q_OBJECT
 public:
  // Installs into the override folder of `game_folder`, as `choices` say (the override folder's
  // name, the game's encoding); the dialog adds the item's name and the package code page. It
  // starts in the game folder, or, given a `package` (a whole path, as "varnelle PACKAGE.KPX"
  // gives it), in that package's folder with the package selected.
  ImportDialog(QWidget* owner, FileSystem& fs, const std::string& game_folder,
               ImportChoices choices = {}, const std::string& package = {});

  // After the dialog was accepted: the item installed and the package's texts.
  const ImportedItem& imported() const { return imported_; }

  // The item's name (`TxtItemName`): the selected package's name, or a name proposed for one
  // the game would not load; the user may change it.
  QLineEdit* item_name_box() const { return item_name_; }
  // What is wrong with the name typed, or what a proposed name stands in for (`LblItemName`).
  QLabel* item_name_note() const { return item_name_note_; }
  // The code page of a package from a game of a code page (`CboPackageEncoding`); used when
  // this game stores UTF-8.
  QComboBox* package_encoding_list() const { return package_encoding_; }

 public slots:
  // Installs the selected package. An error is reported and the dialog stays open.
  void Import();

 private slots:
  // A package was selected: its name fills the name box, or a proposal when it is no item name.
  void PackageChosen();
  // Checks the name as it is typed.
  void CheckName();

 private:
  // Selects the package named `file_name` in the name list, when it is listed.
  void SelectPackage(const std::string& file_name);

  std::string game_folder_;
  ImportChoices choices_;
  ImportedItem imported_;
  QLineEdit* item_name_ = nullptr;
  QLabel* item_name_note_ = nullptr;
  QComboBox* package_encoding_ = nullptr;
  QString proposal_note_;  // why the name box holds a proposal, while it still does
};

}  // namespace varnelle
