// FrmOpen: the dialog in which the user picks the item file to edit.
#pragma once

#include <QDialog>

namespace varnelle {

class Frmmain;

class FrmOpen : public QDialog {
  Q_OBJECT
 public:
  explicit FrmOpen(Frmmain& main);

 private:
  Frmmain& main_;
};

}  // namespace varnelle
