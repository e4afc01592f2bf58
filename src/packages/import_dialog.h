// FrmImport: the dialog of the "Import Item" command, where the user picks a package file.
#pragma once

#include "pickers/picker_dialog.h"

namespace varnelle {

class FrmImport : public PickerDialog {
  Q_OBJECT
 public:
  explicit FrmImport(Frmmain& main);

  QPushButton* CmdImport = nullptr;

 public slots:
  // Installs the selected package (the folder: ChosenFolder(), the name: ChosenName()).
  void CmdImport_Click();
};

}  // namespace varnelle
