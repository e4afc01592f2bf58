// How the windows look to their user: every dialog on its screen whatever its size, the focused
// box plain to see, error boxes with the error icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "support/fake_message_boxes.h"
#include "ui/message_boxes.h"
#include "ui/screen_fit.h"
#include "ui/startup_style.h"

namespace varnelle {
namespace {

TEST(ScreenFitTest, AFrameLargerThanTheScreenOrPastItsEdgeComesInside) {
  const QRect screen(0, 0, 800, 500);
  const QSize margins(10, 30);
  const struct {
    QRect frame;
    QRect fitted;
  } cases[] = {
      {{100, 100, 400, 300}, {100, 100, 400, 300}},  // fits: stays
      {{100, 50, 520, 1120}, {100, 0, 520, 500}},    // taller than the screen: as tall as it
      {{-40, 300, 400, 300}, {0, 200, 400, 300}},    // past two edges: moved in
      {{600, 100, 1000, 200}, {0, 100, 800, 200}},   // wider: as wide, from the left edge
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FittedFrame(c.frame, margins, screen), c.fitted);
  }
  // A screen on the right of another.
  EXPECT_EQ(FittedFrame({700, 0, 400, 300}, margins, {800, 0, 800, 500}),
            QRect(800, 0, 400, 300));
}

// As at double scale on a small screen: a dialog that wants more than the screen is shown
// whole, its buttons on it.
TEST(ScreenFitTest, ADialogTallerThanItsScreenIsShownOnIt) {
  ScreenFit fit;
  qApp->installEventFilter(&fit);
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* tall = new QWidget(&dialog);
  tall->setMinimumHeight(3000);
  layout->addWidget(tall);
  auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
  layout->addWidget(button);
  dialog.show();
  const QRect available = dialog.screen()->availableGeometry();
  EXPECT_TRUE(available.contains(dialog.frameGeometry()))
      << dialog.frameGeometry().height() << " > " << available.height();
  EXPECT_TRUE(dialog.rect().contains(button->geometry()));
  qApp->removeEventFilter(&fit);
}

// The focused box has an outline of the highlight colour two pixels wide; without the focus,
// none.
TEST(FocusOutlineTest, TheFocusedBoxIsOutlined) {
  StartupStyle style(QStringLiteral("fusion"));
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* box = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  box->setStyle(&style);
  other->setStyle(&style);
  layout->addWidget(box);
  layout->addWidget(other);
  window.show();
  QApplication::setActiveWindow(&window);
  const QColor highlight = box->palette().color(QPalette::Active, QPalette::Highlight);
  auto outlined = [&](QWidget* w) {
    const QImage image = w->grab().toImage();
    // The left edge, two pixels in, halfway down.
    const int y = image.height() / 2;
    return image.pixelColor(0, y) == highlight && image.pixelColor(1, y) == highlight;
  };
  box->setFocus();
  EXPECT_TRUE(box->hasFocus());
  EXPECT_TRUE(outlined(box));
  EXPECT_FALSE(outlined(other));
}

TEST(MessageBoxIconTest, OnlyErrorsCarryTheErrorIcon) {
  EXPECT_EQ(IconOf(MessageKind::kError), QMessageBox::Critical);
  EXPECT_EQ(IconOf(MessageKind::kWarning), QMessageBox::NoIcon);
  EXPECT_EQ(IconOf(MessageKind::kInformation), QMessageBox::NoIcon);
  // The errors of the dialogs and of the editor are errors; its questions are not.
  testing::FakeMessageBoxes boxes;
  ShowError(nullptr, QStringLiteral("Dialog.tlk is damaged."));
  WindowPrompts prompts(nullptr);
  prompts.ShowError("Dialog.tlk is damaged.");
  (void)prompts.AskYesNo("Save", "Save the changes to RUBY.ITM?");
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0].kind, MessageKind::kError);
  EXPECT_EQ(boxes.shown[1].kind, MessageKind::kError);
  EXPECT_NE(IconOf(boxes.shown[2].kind), QMessageBox::Critical);
}

}  // namespace
}  // namespace varnelle
