#pragma once

#include <QDialog>

namespace varnelle {

class Frmmain;

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(Frmmain* main);
};

}  // namespace varnelle
