// FrmImport: the dialog of the "Import Item" command.
#pragma once

#include <QDialog>

namespace varnelle {

class Frmmain;

class FrmImport : public QDialog {
  Q_OBJECT
 public:
  explicit FrmImport(Frmmain& main);

 private:
  Frmmain& main_;
};

}  // namespace varnelle
