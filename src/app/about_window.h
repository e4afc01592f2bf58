// frmAbout: the About box, with the program's picture, name, version, author, credits and
// terms of use.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace varnelle {

class Frmmain;

// The program's name and version as the About box shows them.
inline constexpr const char* kProgramTitle = "Varnelle";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 1;

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  // Modal, owned by and centred on `main`.
  explicit frmAbout(Frmmain* main);

  QLabel* Picture1 = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblDescription = nullptr;
  QLabel* lblAuteur = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* cmdOK = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Form_Load();
};

}  // namespace varnelle
