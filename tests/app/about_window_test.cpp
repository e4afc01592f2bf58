#include "app/about_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "support/fake_message_boxes.h"
#include "support/fixtures.h"

namespace varnelle {
namespace {

using testing::FakeMessageBoxes;
using testing::MakeDialogue;
using testing::TempFolder;
using testing::WriteFile;

class AboutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(game_ / "Dialog.tlk", MakeDialogue({"x"}));
    AppContext context;
    const std::string folder = game_.prefix();
    context.find_game_folder = [folder](FileSystem&) { return folder; };
    context.code_page = CodePage("windows-1252");
    main_ = std::make_unique<Frmmain>(context);
    main_->Form_Load();
  }
  TempFolder game_;
  FakeMessageBoxes boxes_;
  std::unique_ptr<Frmmain> main_;
};

TEST_F(AboutWindowTest, ShowsTheProgramsNameVersionAndTerms) {
  frmAbout about(main_.get());
  EXPECT_EQ(about.windowTitle(), "About Varnelle");
  EXPECT_EQ(about.lblVersion->text(), "Version 1.0.1");
  EXPECT_EQ(about.lblTitle->text(), "Varnelle");
  EXPECT_EQ(about.parentWidget(), main_.get());
  EXPECT_TRUE(about.isModal());
  EXPECT_EQ(about.minimumSize(), QSize(Px(6705), Px(5280)));
  EXPECT_EQ(about.maximumSize(), QSize(Px(6705), Px(5280)));
  EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(about.Picture1->pixmap().size(), QSize(128, 150));
  EXPECT_TRUE(about.lblDescription->text().contains("Override"));
  EXPECT_FALSE(about.lblAuteur->text().isEmpty());
  EXPECT_FALSE(about.Label1->text().isEmpty());
  EXPECT_TRUE(about.Text1->toPlainText().startsWith("MIT License"));
  EXPECT_TRUE(about.Text1->isReadOnly());
  EXPECT_EQ(about.cmdOK->text(), "OK");
  EXPECT_TRUE(about.cmdOK->isDefault());
  EXPECT_EQ(about.cmdOK->geometry(), QRect(Px(240), Px(4440), Px(1260), Px(345)));
}

TEST_F(AboutWindowTest, EnterEscapeAndOkCloseIt) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    frmAbout about(main_.get());
    about.open();
    ASSERT_TRUE(about.isVisible());
    QTest::keyClick(&about, key);
    EXPECT_FALSE(about.isVisible()) << key;
  }
  frmAbout about(main_.get());
  about.open();
  QTest::mouseClick(about.cmdOK, Qt::LeftButton);
  EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutWindowTest, TheMenuCommandShowsItModallyOverTheMainWindow) {
  main_->show();
  QString title;
  bool modal = false;
  QWidget* parent = nullptr;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    title = box->windowTitle();
    modal = box->isModal();
    parent = box->parentWidget();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  main_->MNUabout->trigger();  // returns when the box is closed
  EXPECT_EQ(title, "About Varnelle");
  EXPECT_TRUE(modal);
  EXPECT_EQ(parent, main_.get());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace varnelle
