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
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(spec.title);
    box.setText(spec.text);
    box.setTextFormat(Qt::PlainText);
    if (spec.buttons == Buttons::kYesNo) {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      return box.exec() == QMessageBox::Yes ? Answer::kYes : Answer::kNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::kOk;
  }
};

MessageBoxes* g_boxes = nullptr;

}  // namespace

MessageBoxes& Messages() {
  static RealMessageBoxes real;
  return g_boxes ? *g_boxes : real;
}

void SetMessages(MessageBoxes* boxes) { g_boxes = boxes; }

void ShowError(QWidget* parent, const QString& text) {
  Messages().Show(parent, {QStringLiteral("Error"), text, Buttons::kOk, true});
}

void ShowDone(QWidget* parent) {
  Messages().Show(parent, {QStringLiteral("End Of Process"), QStringLiteral("              Done !"),
                           Buttons::kOk, true});
}

bool AskYesNo(QWidget* parent, const QString& title, const QString& text) {
  return Messages().Show(parent, {title, text, Buttons::kYesNo, true}) == Answer::kYes;
}

}  // namespace varnelle
