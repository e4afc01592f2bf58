// AboutWindow: the About box, with the program's picture, name, version, author, credits and
// terms of use.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace varnelle {

class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  // Modal, owned by and centred on `owner`.
  explicit AboutWindow(QWidget* owner);

  QPushButton* ok_button() const { return ok_button_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowNameAndVersion();

  QLabel* picture_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* version_ = nullptr;
  QLabel* description_ = nullptr;
  QLabel* author_ = nullptr;
  QPlainTextEdit* terms_ = nullptr;
  QLabel* credits_ = nullptr;
  QPushButton* ok_button_ = nullptr;
};

}  // namespace varnelle
