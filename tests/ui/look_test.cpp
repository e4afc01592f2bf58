// How the windows look to their user: every dialog on its screen whatever its size, the focused
// box plain to see, the editor's prompts as message boxes, errors with the error icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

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

// The Qt face's side of the editor's prompts: each prompt a message box with its title, words,
// buttons and icon (only an error carries one), over the dialog the user is in; Enter presses the
// default button, Escape answers as the prompt's buttons say, and the answer goes back.
TEST(WindowPromptsTest, APromptIsAMessageBoxWhoseAnswerGoesBack) {
  QWidget window;
  window.show();
  QDialog dialog(&window);
  WindowPrompts prompts(&window);
  using Box = QMessageBox;
  struct Case {
    Prompt prompt;
    int key;
    Answer answer;
    Box::Icon icon;
    Box::StandardButtons buttons;
  } cases[] = {
      {{"Error", "Dialog.tlk is damaged.", Buttons::kOk, true, Answer::kOk, MessageKind::kError},
       Qt::Key_Return, Answer::kOk, Box::Critical, Box::Ok},
      {{"Save Changes", "Save the changes?", Buttons::kYesNoCancel, true, Answer::kYes,
        MessageKind::kWarning},
       Qt::Key_Return, Answer::kYes, Box::NoIcon, Box::Yes | Box::No | Box::Cancel},
      {{"Save Changes", "Save the changes?", Buttons::kYesNoCancel, true, Answer::kYes,
        MessageKind::kWarning},
       Qt::Key_Escape, Answer::kCancel, Box::NoIcon, Box::Yes | Box::No | Box::Cancel},
      {{"Export Item", "Replace it?", Buttons::kYesNo, true, Answer::kNo, MessageKind::kWarning},
       Qt::Key_Return, Answer::kNo, Box::NoIcon, Box::Yes | Box::No},
      {{"Exit Program", "Quit?", Buttons::kYesNo, true, Answer::kYes, MessageKind::kWarning},
       Qt::Key_Escape, Answer::kNo, Box::NoIcon, Box::Yes | Box::No},
  };
  for (bool over_dialog : {false, true}) {
    if (over_dialog) dialog.open();  // a modal dialog the user is in
    for (const Case& c : cases) {
      SCOPED_TRACE(c.prompt.title + " " + std::to_string(c.key));
      QString title, text;
      Box::Icon icon = Box::NoIcon;
      Box::StandardButtons buttons;
      QWidget* owner = nullptr;
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box";
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        owner = box->parentWidget();
        QTest::keyClick(box, static_cast<Qt::Key>(c.key));
      });
      EXPECT_EQ(prompts.Show(c.prompt), c.answer);
      EXPECT_EQ(title.toStdString(), c.prompt.title);
      EXPECT_EQ(text.toStdString(), c.prompt.text);
      EXPECT_EQ(icon, c.icon);
      EXPECT_EQ(buttons, c.buttons);
      EXPECT_EQ(owner, over_dialog ? static_cast<QWidget*>(&dialog) : &window);
    }
  }
}

}  // namespace
}  // namespace varnelle
