// FrmExport: the dialog of the "Export Item" command.
#pragma once

#include <QDialog>

namespace varnelle {

class Frmmain;

class FrmExport : public QDialog {
  Q_OBJECT
 public:
  explicit FrmExport(Frmmain& main);

 private:
  Frmmain& main_;
};

}  // namespace varnelle
