// Open Game Item...: every item of the game, found by part of its name or its text, opened from
// the archives as a loose file opens, saved into override with the archive left alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "archives/resource_key.h"
#include "items/item_refs.h"
#include "support/archive_fixtures.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/game_item_dialog.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::Action;
using testing::Box;
using testing::ScriptedPrompts;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WhileModal;
using testing::WriteFile;

class GameItemTest : public ::testing::Test {
 protected:
  GameItemTest() {
    WriteFile(game_ / "Dialog.tlk",
              MakeDialogue({"Sword", "Greywater", "A blade.", "Ring", "Ring of Patience", ""}));
    stdfs::create_directory(game_ / "data");
    WriteFile(game_ / "data/ITEMS.BIF",
              testing::MakeBiff({{MakeLocator(0, 0), MakeItem({0, 1, 2, 2})},
                                 {MakeLocator(0, 1), MakeItem({3, 4, 5, 5})},
                                 {MakeLocator(0, 2), MakeItem({3, -1, -1, -1})}}));
    WriteFile(game_ / "chitin.key",
              testing::MakeResourceKey({{"data\\ITEMS.BIF", 0, 1}, {"data\\GONE.BIF", 0, 1}},
                                       {{"SW1H01", kItemType, MakeLocator(0, 0)},
                                        {"RING01", kItemType, MakeLocator(0, 1)},
                                        {"RING02", kItemType, MakeLocator(0, 2)},
                                        {"LOST01", kItemType, MakeLocator(1, 0)}}));
    w_ = testing::StartMain(game_.prefix(), prompts_);
    w_->show();
  }
  // Runs Open Game Item... and `act` in its dialog.
  bool InGameItems(const std::function<void(GameItemDialog&)>& act) {
    return WhileModal<GameItemDialog>([&] { Action(*w_, "MNUopengame")->trigger(); }, act);
  }
  static QStringList Column(GameItemDialog& d, int column) {
    QStringList out;
    auto* model = d.list()->model();
    for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, column).data().toString();
    return out;
  }

  TempFolder game_;
  ScriptedPrompts prompts_;
  std::unique_ptr<MainWindow> w_;
};

TEST_F(GameItemTest, TheListShowsEveryItemAndTheFilterNarrowsIt) {
  ASSERT_TRUE(InGameItems([&](GameItemDialog& d) {
    EXPECT_EQ(testing::UnnamedControls(d), QStringList{});
    EXPECT_EQ(Column(d, 0), (QStringList{"LOST01", "RING01", "RING02", "SW1H01"}));
    EXPECT_EQ(Column(d, 1), (QStringList{"<NO TEXT>", "Ring of Patience", "Ring", "Greywater"}));
    EXPECT_EQ(Column(d, 2)[1], "ITEMS.BIF");
    EXPECT_THAT(Column(d, 2)[0].toStdString(), HasSubstr("unavailable"));
    // The columns fit their texts: no code or name is cut.
    const QFontMetrics metrics(d.list()->font());
    for (int column : {0, 1}) {
      for (const QString& text : Column(d, column)) {
        EXPECT_GT(d.list()->header()->sectionSize(column), metrics.horizontalAdvance(text))
            << text.toStdString();
      }
    }
    // By part of the name or of the text, in any letter case.
    QTest::keyClicks(d.filter(), "grey");
    EXPECT_EQ(Column(d, 0), QStringList{"SW1H01"});
    d.filter()->clear();
    QTest::keyClicks(d.filter(), "ring0");
    EXPECT_EQ(Column(d, 0), (QStringList{"RING01", "RING02"}));
    // Where an item comes from is not what the filter looks at.
    d.filter()->clear();
    QTest::keyClicks(d.filter(), "items.bif");
    EXPECT_EQ(Column(d, 0), QStringList{});
    d.filter()->setText(QStringLiteral("ring0"));
    // The columns sort.
    d.list()->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(Column(d, 1), (QStringList{"Ring of Patience", "Ring"}));
  }));
}

// The Find box searches the four texts; Down goes into the list, Enter opens the row selected,
// and Enter with nothing to open says why.
TEST_F(GameItemTest, TheFindBoxSearchesTheTextsAndTheKeyboardOpensARow) {
  ASSERT_TRUE(InGameItems([&](GameItemDialog& d) {
    QTest::keyClicks(d.filter(), "BLADE.");  // a description
    EXPECT_EQ(Column(d, 0), QStringList{"SW1H01"});
    EXPECT_TRUE(d.list_sentence()->isHidden());
    d.filter()->clear();
    QTest::keyClicks(d.filter(), "zzz");
    // The list says that the search found nothing.
    EXPECT_FALSE(d.list_sentence()->isHidden());
    EXPECT_EQ(d.list_sentence()->text(), "Nothing matches");
    QTest::keyClick(d.filter(), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(prompts_.shown.size(), 1u);
    EXPECT_EQ(prompts_.shown[0].text, NothingChosenSentence(0, "zzz"));
    d.filter()->clear();
    QTest::keyClicks(d.filter(), "ring");
    ASSERT_EQ(Column(d, 0), (QStringList{"RING01", "RING02"}));
    EXPECT_TRUE(d.list_sentence()->isHidden());
    QTest::keyClick(d.filter(), Qt::Key_Down);
    EXPECT_EQ(d.focusWidget(), d.list());
    QTest::keyClick(d.list(), Qt::Key_Down);
    QTest::keyClick(d.list(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(w_->item_name(), "RING02.ITM");
}

// Enter in the filter with one row left opens it; its texts show as a loose file's would, the
// status bar says where it came from, and a save puts it in override.
TEST_F(GameItemTest, AnItemOfTheArchivesOpensAndIsSavedIntoOverride) {
  const std::string archive = ReadFile(game_ / "data/ITEMS.BIF");
  ASSERT_TRUE(InGameItems([&](GameItemDialog& d) {
    QTest::keyClicks(d.filter(), "SW1H");
    QTest::keyClick(d.filter(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(w_->item_name(), "SW1H01.ITM");
  EXPECT_EQ(Box(*w_, kNameIdentified)->Text(), "Greywater");
  EXPECT_EQ(Box(*w_, kDescIdentified)->Text(), "A blade.");
  EXPECT_THAT(testing::StatusMessage(*w_).toStdString(), HasSubstr("SW1H01.ITM from ITEMS.BIF"));
  EXPECT_FALSE(stdfs::exists(game_ / "Override"));

  Box(*w_, kNameIdentified)->SetText("Greywater of the Fords");
  Action(*w_, "MNUsave")->trigger();
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  const stdfs::path copy = game_ / "Override/SW1H01.ITM";
  ASSERT_TRUE(stdfs::exists(copy));
  EXPECT_EQ(ReadItemRefs(RealFileSystem(), copy.string()).value(), (ItemRefs{6, 7, 8, 9}));
  EXPECT_EQ(ReadFile(game_ / "data/ITEMS.BIF"), archive);
  EXPECT_EQ(w_->item_path(), copy.string());
  // A second save patches the copy in place.
  Box(*w_, kNameIdentified)->SetText("Greywater");
  Action(*w_, "MNUsave")->trigger();
  EXPECT_EQ(ReadItemRefs(RealFileSystem(), copy.string()).value(), (ItemRefs{10, 11, 12, 13}));
}

TEST_F(GameItemTest, AnItemWhoseArchiveIsMissingIsSaidAndTheListStays) {
  ASSERT_TRUE(InGameItems([&](GameItemDialog& d) {
    QTest::keyClicks(d.filter(), "LOST");
    d.open_button()->click();
    EXPECT_TRUE(d.isVisible());
  }));
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr("GONE.BIF"));
  EXPECT_TRUE(w_->item_name().empty());
}

TEST_F(GameItemTest, ADamagedKeyIsSaidAndLooseFilesStillOpen) {
  WriteFile(game_ / "chitin.key", "KEY V1  but nothing more");
  bool shown = InGameItems([](GameItemDialog&) {});
  EXPECT_FALSE(shown);
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr("chitin.key"));
  WriteFile(game_ / "LOOSE.ITM", MakeItem({0, 1, 2, 2}));
  EXPECT_TRUE(w_->OpenItem((game_ / "LOOSE.ITM").string(), "LOOSE.ITM"));
}

}  // namespace
}  // namespace varnelle
