// OpenDialog: the dialog in which the user picks the item file to edit. It hands back the item
// chosen; the owner then opens it.
#pragma once

#include <string>

#include "ui/picker_dialog.h"

namespace varnelle {

class OpenDialog : public PickerDialog {
  Q_OBJECT
 public:
  OpenDialog(QWidget* owner, FileSystem& fs, const std::string& game_folder);

  // After the dialog was accepted: the chosen item file's path, and its name as listed.
  const std::string& chosen_path() const { return chosen_path_; }
  const std::string& chosen_name() const { return chosen_name_; }

 public slots:
  // Accepts the selected item file. With nothing selected the dialog stays open; a file that is
  // not a readable item is reported and the dialog stays open.
  void Open();

 private:
  std::string chosen_path_;
  std::string chosen_name_;
};

}  // namespace varnelle
