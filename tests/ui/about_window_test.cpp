/*
 * Tests the about box opened over a started main window: its fixed texts and layout, the keys and
 * button that close it, and the menu command that shows it modally. SetUp writes a one-string
 * dialogue table into a temporary game folder and starts the main window on it, so each test has a
 * loaded parent window. The last test closes the box from inside the modal loop that the menu
 * command runs.
 */
#include "ui/about_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/main_window.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::Child;
using testing::ScriptedPrompts;
using testing::MakeDialogue;
using testing::StatusPanel;
using testing::StatusText;
using testing::TempFolder;
using testing::WriteFile;

class AboutWindowTest : public ::testing::Test {
 protected:
  // The table must exist before StartMain, which loads the game from that folder.
  void SetUp() override {
    WriteFile(game_ / "Dialog.tlk", MakeDialogue({"x"}));
    main_ = testing::StartMain(game_.prefix(), prompts_);
  }
  TempFolder game_;
  ScriptedPrompts prompts_;
  std::unique_ptr<MainWindow> main_;
};

TEST_F(AboutWindowTest, ShowsTheProgramsNameVersionAndTerms) {
  AboutWindow about(main_.get());
  EXPECT_EQ(about.windowTitle(), "About Varnelle");
  EXPECT_EQ(Child<QLabel>(about, "lblVersion")->text(), "Version 1.0.1");
  EXPECT_EQ(Child<QLabel>(about, "lblTitle")->text(), "Varnelle");
  EXPECT_EQ(about.parentWidget(), main_.get());
  EXPECT_TRUE(about.isModal());
  // The minimum and maximum sizes are equal, so the box cannot be resized.
  EXPECT_EQ(about.minimumSize(), QSize(Px(6705), Px(5280)));
  EXPECT_EQ(about.maximumSize(), QSize(Px(6705), Px(5280)));
  EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(Child<QLabel>(about, "Picture1")->pixmap().size(), QSize(128, 150));
  EXPECT_TRUE(Child<QLabel>(about, "lblDescription")->text().contains("Override"));
  EXPECT_FALSE(Child<QLabel>(about, "lblAuteur")->text().isEmpty());
  EXPECT_FALSE(Child<QLabel>(about, "Label1")->text().isEmpty());
  EXPECT_TRUE(Child<QPlainTextEdit>(about, "Text1")->toPlainText().startsWith("MIT License"));
  EXPECT_TRUE(Child<QPlainTextEdit>(about, "Text1")->isReadOnly());
  EXPECT_EQ(Child<QPushButton>(about, "cmdOK")->text(), "OK");
  EXPECT_TRUE(Child<QPushButton>(about, "cmdOK")->isDefault());
  EXPECT_EQ(Child<QPushButton>(about, "cmdOK")->geometry(),
            QRect(Px(240), Px(4440), Px(1260), Px(345)));
}

TEST_F(AboutWindowTest, EnterEscapeAndOkCloseIt) {
  // Each key gets a new box, because the key closes the one before it.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    AboutWindow about(main_.get());
    about.open();
    ASSERT_TRUE(about.isVisible());
    QTest::keyClick(&about, key);
    EXPECT_FALSE(about.isVisible()) << key;
  }
  AboutWindow about(main_.get());
  about.open();
  QTest::mouseClick(Child<QPushButton>(about, "cmdOK"), Qt::LeftButton);
  EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutWindowTest, TheMenuCommandShowsItModallyOverTheMainWindow) {
  main_->show();
  QString title;
  bool modal = false;
  QWidget* parent = nullptr;
  // The zero-delay timer fires only once the menu command's modal loop is running, so the box is
  // active by then. The timer records the box and closes it with Escape so that trigger returns.
  // If no widget is modal, nothing is recorded and the checks below fail.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    title = box->windowTitle();
    modal = box->isModal();
    parent = box->parentWidget();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  Action(*main_, "MNUabout")->trigger();  // returns when the box is closed
  EXPECT_EQ(title, "About Varnelle");
  EXPECT_TRUE(modal);
  EXPECT_EQ(parent, main_.get());
  // Closing the box leaves no modal widget behind.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace varnelle
