#include "ui/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace varnelle {
namespace {

QMessageBox::StandardButton ButtonFor(Answer answer) {
  switch (answer) {
    case Answer::kNo:
      return QMessageBox::No;
    case Answer::kCancel:
      return QMessageBox::Cancel;
    default:
      return QMessageBox::Yes;
  }
}

}  // namespace

QMessageBox::Icon IconOf(MessageKind kind) {
  // Only an error carries an icon; questions and notes stay plain, as the Windows face's do.
  return kind == MessageKind::kError ? QMessageBox::Critical : QMessageBox::NoIcon;
}

Answer WindowPrompts::Show(const Prompt& prompt) {
  if (prompt.beep) Beep();
  // Over the dialog the user is in, which the box keeps from taking input until it is answered.
  QWidget* over = QApplication::activeModalWidget();
  QMessageBox box(over ? over : parent_);
  box.setIcon(IconOf(prompt.kind));
  box.setWindowTitle(QString::fromStdString(prompt.title));
  box.setText(QString::fromStdString(prompt.text));
  box.setTextFormat(Qt::PlainText);
  switch (prompt.buttons) {
    case Buttons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      box.exec();
      return Answer::kOk;
    case Buttons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case Buttons::kYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
  if (!prompt.yes_caption.empty()) {
    box.button(QMessageBox::Yes)->setText(QString::fromStdString(prompt.yes_caption));
  }
  if (!prompt.no_caption.empty()) {
    box.button(QMessageBox::No)->setText(QString::fromStdString(prompt.no_caption));
  }
  box.setDefaultButton(ButtonFor(prompt.default_answer));
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    default:
      // Escape or the title bar's close button.
      return prompt.buttons == Buttons::kYesNoCancel ? Answer::kCancel : Answer::kNo;
  }
}

void WindowPrompts::Beep() { QApplication::beep(); }

}  // namespace varnelle
