// File > History... in the Qt window: the dialog lists the item's versions and restores the one
// chosen; the note beside a box names the other items that show its text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "archives/resource_key.h"
#include "items/item_refs.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/scripted_prompts.h"
#include "support/window_fixture.h"
#include "ui/history_dialog.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::Action;
using testing::Box;
using testing::Child;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ScriptedPrompts;
using testing::TempFolder;
using testing::WhileModal;
using testing::WriteFile;
using ::testing::HasSubstr;

class HistoryWindowTest : public ::testing::Test {
 protected:
  HistoryWindowTest() {
    WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Gem", "Gem of Ages", "A stone.", "Bright."}));
    stdfs::create_directories(game_ / "data");
    stdfs::create_directories(game_ / "override");
    WriteFile(game_ / "data/ITEMS.BIF", testing::MakeBiff({{MakeLocator(0, 0), MakeItem({0, 1, 2, 3})}}));
    WriteFile(game_ / "chitin.key",
              testing::MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}},
                                       {{"GEM01", kItemType, MakeLocator(0, 0)}}));
    WriteFile(game_ / "override/GEM01.ITM", MakeItem({0, 1, 2, 3}));
    WriteFile(game_ / "override/GEM02.ITM", MakeItem({0, 1, -1, -1}));
    AppContext context = testing::TestContext(game_.prefix(), prompts_);
    context.editor.data_folder = data_.path().string();
    w_ = std::make_unique<MainWindow>(std::move(context));
    w_->LoadGame();
    w_->show();
  }

  TempFolder game_;
  TempFolder data_;
  ScriptedPrompts prompts_;
  std::unique_ptr<MainWindow> w_;
};

TEST_F(HistoryWindowTest, TheDialogListsTheVersionsAndRestoresTheOneChosen) {
  EXPECT_FALSE(Action(*w_, "MNUhistory")->isEnabled());
  ASSERT_TRUE(w_->OpenItem((game_ / "override/GEM01.ITM").string(), "GEM01.ITM"));
  EXPECT_TRUE(Action(*w_, "MNUhistory")->isEnabled());
  Box(*w_, kNameIdentified)->SetText("Gem of Ruin");
  Action(*w_, "MNUsave")->trigger();
  ASSERT_TRUE(WhileModal<HistoryDialog>([&] { Action(*w_, "MNUhistory")->trigger(); },
                                        [&](HistoryDialog& d) {
    EXPECT_EQ(d.objectName(), "frmHistory");
    EXPECT_EQ(testing::UnnamedControls(d), QStringList{});
    QTableWidget* list = d.versions();
    EXPECT_EQ(list->objectName(), "lstVersions");
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(0, 0)->text(), "Version 1 - shown now");
    EXPECT_EQ(list->item(0, 3)->text(), "Gem of Ruin");
    EXPECT_EQ(list->item(2, 0)->text(), "The game's own texts");
    // The texts shown now cannot be restored; an earlier version can, its texts whole below.
    EXPECT_FALSE(d.restore_button()->isEnabled());
    list->setCurrentCell(1, 0);
    EXPECT_TRUE(d.restore_button()->isEnabled());
    EXPECT_THAT(d.texts()->toPlainText().toStdString(),
                HasSubstr("Item Name - Identified:\nGem of Ages"));
    QTest::mouseClick(Child<QPushButton>(d, "btnRestore"), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(Box(*w_, kNameIdentified)->Text(), "Gem of Ages");
  EXPECT_EQ(ReadItemRefs(RealFileSystem(), (game_ / "override/GEM01.ITM").string()).value(),
            (ItemRefs{0, 1, 2, 3}));
  EXPECT_THAT(testing::StatusMessage(*w_).toStdString(),
              HasSubstr("GEM01.ITM now shows the texts of version 0"));
}

// Beside a box whose text another item shows: which, and how many; none where no other does.
TEST_F(HistoryWindowTest, TheNoteBesideABoxNamesTheOtherItems) {
  ASSERT_TRUE(w_->OpenItem((game_ / "override/GEM02.ITM").string(), "GEM02.ITM"));
  auto* name = Child<QLabel>(*w_, "lblSharedTxtnameID");
  // As much as the caption leaves room for; the whole note in its tool tip.
  EXPECT_TRUE(name->text().startsWith("Shared with 1")) << name->text().toStdString();
  EXPECT_EQ(name->toolTip(), "Also shown by 1 other item: GEM01.ITM");
  EXPECT_FALSE(name->accessibleName().isEmpty());
  EXPECT_EQ(Child<QLabel>(*w_, "lblSharedTxtdescID")->text(), "");
}

}  // namespace
}  // namespace varnelle
