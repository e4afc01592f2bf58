#pragma once

#include <QDialog>

namespace varnelle {

class Frmmain;

class FrmTextView : public QDialog {
  Q_OBJECT
 public:
  explicit FrmTextView(Frmmain* main);
};

}  // namespace varnelle
