// OpenDialog: the dialog in which the user picks the item file to edit. It hands the file chosen
// to the editor's Open Item File command, and closes once the item is open.
#pragma once

#include <functional>
#include <string>

#include "editor/forms.h"
#include "ui/picker_dialog.h"

namespace varnelle {

class OpenDialog : public PickerDialog {
  Q_OBJECT
 public:
  // Starts in `start_folder`; `open` opens a file chosen, false when it cannot (the user was
  // told).
  OpenDialog(QWidget* owner, FileSystem& fs, Prompts& prompts, const std::string& start_folder,
             std::function<bool(const FileForm&)> open);

 public slots:
  // Opens the selected item file. With nothing selected the dialog says what to choose; a file
  // that cannot be opened leaves it open.
  void Open();

 private:
  std::function<bool(const FileForm&)> open_;
};

}  // namespace varnelle
