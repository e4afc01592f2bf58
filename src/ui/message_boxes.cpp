#include "ui/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace varnelle {
namespace {

class RealMessageBoxes final : public MessageBoxes {
 public:
  Answer Show(QWidget* parent, const MessageBoxSpec& spec) override {
    if (spec.beep) QApplication::beep();
    QMessageBox box(parent);
    box.setIcon(IconOf(spec.kind));
    box.setWindowTitle(spec.title);
    box.setText(spec.text);
    box.setTextFormat(Qt::PlainText);
    switch (spec.buttons) {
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
    box.setDefaultButton(ButtonFor(spec.default_answer));
    switch (box.exec()) {
      case QMessageBox::Yes:
        return Answer::kYes;
      case QMessageBox::No:
        return Answer::kNo;
      default:
        // Escape or the title bar's close button.
        return spec.buttons == Buttons::kYesNoCancel ? Answer::kCancel : Answer::kNo;
    }
  }

 private:
  static QMessageBox::StandardButton ButtonFor(Answer answer) {
    switch (answer) {
      case Answer::kNo:
        return QMessageBox::No;
      case Answer::kCancel:
        return QMessageBox::Cancel;
      default:
        return QMessageBox::Yes;
    }
  }
};

MessageBoxes* g_boxes = nullptr;

}  // namespace

QMessageBox::Icon IconOf(MessageKind kind) {
  // Only an error carries an icon; questions and notes stay plain, as the Windows face's do.
  return kind == MessageKind::kError ? QMessageBox::Critical : QMessageBox::NoIcon;
}

MessageBoxes& Messages() {
  static RealMessageBoxes real;
  return g_boxes ? *g_boxes : real;
}

void SetMessages(MessageBoxes* boxes) { g_boxes = boxes; }

Answer WindowPrompts::Show(const Prompt& prompt) {
  return Messages().Show(parent_, {QString::fromStdString(prompt.title),
                                   QString::fromStdString(prompt.text), prompt.buttons,
                                   prompt.beep, prompt.default_answer, prompt.kind});
}

void WindowPrompts::Beep() { QApplication::beep(); }

void ShowError(QWidget* parent, const QString& text) {
  Messages().Show(parent, {QStringLiteral("Error"), text, Buttons::kOk, true, Answer::kOk,
                           MessageKind::kError});
}

void ShowDone(QWidget* parent) {
  Messages().Show(parent, {QStringLiteral("End Of Process"), QStringLiteral("              Done !"),
                           Buttons::kOk, true});
}

bool AskYesNo(QWidget* parent, const QString& title, const QString& text, Answer default_answer) {
  return Messages().Show(parent, {title, text, Buttons::kYesNo, true, default_answer}) ==
         Answer::kYes;
}

Answer AskYesNoCancel(QWidget* parent, const QString& title, const QString& text) {
  return Messages().Show(parent, {title, text, Buttons::kYesNoCancel, true, Answer::kYes});
}

}  // namespace varnelle
