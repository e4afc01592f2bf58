// FrmOpen: the dialog in which the user picks the item file to edit.
#pragma once

#include "pickers/picker_dialog.h"

namespace varnelle {

class FrmOpen : public PickerDialog {
  Q_OBJECT
 public:
  explicit FrmOpen(Frmmain& main);

  QPushButton* CmdOpen = nullptr;

 public slots:
  // Makes the selected item file the one being edited and shows its texts. With nothing
  // selected, or with a file that is not a readable item, the dialog stays open and nothing
  // changes.
  void CmdOpen_Click();
};

}  // namespace varnelle
