// ImportDialog: the dialog of the "Import Item" command, where the user picks a package file, the
// name its item is installed under and, for a game that stores UTF-8, the code page of its texts.
// It hands the form to the editor's Import command, which installs the package, and closes once
// it is installed.
#pragma once

#include <functional>
#include <string>

#include "editor/forms.h"
#include "ui/picker_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace varnelle {

class ImportDialog : public PickerDialog {
  Q_OBJECT
 public:
  // Starts as `start` says (its folder, the package selected there, the code page offered);
  // `import` installs a form, false when it could not (the user was told).
  ImportDialog(QWidget* owner, FileSystem& fs, Prompts& prompts, const ImportStart& start,
               std::function<bool(const ImportForm&)> import);

  // The item's name (`TxtItemName`): the selected package's name, or a name proposed for one
  // the game would not load; the user may change it.
  QLineEdit* item_name_box() const { return item_name_; }
  // What is wrong with the name typed, or what a proposed name stands in for (`LblItemName`).
  QLabel* item_name_note() const { return item_name_note_; }
  // The code page of a package from a game of a code page (`CboPackageEncoding`); used when
  // this game stores UTF-8.
  QComboBox* package_encoding_list() const { return package_encoding_; }

 public slots:
  // Hands the form to the import. A failure leaves the dialog open.
  void Import();

 private slots:
  // A package was selected: its name fills the name box, or a proposal when it is no item name.
  void PackageChosen();

 private:
  // Selects the package named `file_name` in the name list, when it is listed.
  void SelectPackage(const std::string& file_name);
  void ShowName(const ImportName& name);

  std::function<bool(const ImportForm&)> import_;
  QLineEdit* item_name_ = nullptr;
  QLabel* item_name_note_ = nullptr;
  QComboBox* package_encoding_ = nullptr;
};

}  // namespace varnelle
