// FrmExport: the dialog of the "Export Item" command, where the user picks the folder that
// receives the package file. Create it with new: once closed it deletes itself. Hiding it
// instead keeps it, with the drive and folder the user chose, for the next export command.
#pragma once

#include "pickers/picker_dialog.h"

namespace varnelle {

class FrmExport : public PickerDialog {
  Q_OBJECT
 public:
  explicit FrmExport(Frmmain& main);

  QPushButton* CmdExport = nullptr;

  void done(int result) override;

 public slots:
  // Writes the package of the current item into the chosen folder (ChosenFolder()).
  void CmdExport_Click();
};

}  // namespace varnelle
