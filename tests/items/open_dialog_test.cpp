/*
 * Drives the main window and its FrmOpen dialog with Qt test events, on a temporary game folder
 * whose Dialog.tlk Start writes. LoadItemTexts reads the item named by state.TargetFile and puts
 * the text of each of its four strrefs in boxes 0 to 3, or <NO TEXT> for a strref outside the
 * table. The dialog lists the folder's .ITM files, and Open makes the selected one the item being
 * edited. FakeMessageBoxes records every message box shown, and testing::Take snapshots the
 * window, so a refused open can be shown to change nothing.
 */
#include "items/open_dialog.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "pickers/picker_widgets.h"
#include "support/fake_message_boxes.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"

namespace varnelle {
namespace {

using testing::Entries;
using testing::FakeMessageBoxes;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::Snapshot;
using testing::TempFolder;
using testing::WriteFile;

// Six strings make strrefs 0 to 5 valid; strref 1 holds the empty string, which shows as empty,
// unlike <NO TEXT>.
const std::vector<std::string> kStrings = {"Sword", "", "A blade.", "Three", "Four", "Last"};

class OpenTest : public ::testing::Test {
 protected:
  std::unique_ptr<Frmmain> Start(const std::vector<std::string>& strings = kStrings) {
    WriteFile(game_ / "Dialog.tlk", MakeDialogue(strings));
    auto w = testing::StartMain(game_.prefix());
    w->show();
    return w;
  }
  // Selects `name` in the dialog's name list.
  static void Select(FrmOpen& d, const QString& name) {
    // Exactly one match is required, so a duplicated or absent name fails here rather than opening
    // the wrong item.
    const auto found = d.List1->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    found.front()->setSelected(true);
  }

  TempFolder game_;
  FakeMessageBoxes boxes_;
};

struct TextsCase {
  const char* what;
  std::array<int32_t, 4> refs;
  std::array<const char*, 4> texts;
};

TEST_F(OpenTest, EachSlotShowsItsTextOrNoTextForAReferenceOutsideTheIndex) {
  // Six strings: strrefs 0 to 5.
  const TextsCase cases[] = {
      {"FF FF FF FF, n - 1, n, an empty string",
       {-1, 5, 6, 1},
       {"<NO TEXT>", "Last", "<NO TEXT>", ""}},
      {"FF 7F 00 00, 05 00 01 00, FF FF with a positive low half, 0",
       {0x7FFF, 0x00010005, static_cast<int32_t>(0xFFFF0002u), 0},
       {"<NO TEXT>", "<NO TEXT>", "<NO TEXT>", "Sword"}},
      {"slot order", {2, 3, 4, 5}, {"A blade.", "Three", "Four", "Last"}},
  };
  auto w = Start();
  // In the second case, 0x00010005 and 0xFFFF0002 have low halves 5 and 2, both valid strrefs, yet
  // they show <NO TEXT>, since the whole 32-bit value is checked against the table.
  for (const TextsCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(game_ / "SW1H01.ITM", MakeItem(c.refs));
    // Each box first holds "before", so a slot the load left unfilled would show it.
    for (int k = 0; k < 4; ++k) w->box(k)->SetText("before");
    w->state.TargetFile = (game_ / "SW1H01.ITM").string();
    ASSERT_TRUE(w->LoadItemTexts());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(w->box(k)->Text(), c.texts[static_cast<size_t>(k)]) << k;
  }
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(OpenTest, WithAnEmptyIndexEverySlotShowsNoText) {
  auto w = Start({});
  // With no strings, even strref 0 is outside the table.
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 1, -1, 0x7FFF}));
  w->state.TargetFile = (game_ / "SW1H01.ITM").string();
  ASSERT_TRUE(w->LoadItemTexts());
  for (int k = 0; k < 4; ++k) EXPECT_EQ(w->box(k)->Text(), "<NO TEXT>");
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(OpenTest, OpenMakesTheSelectedItemTheOneBeingEdited) {
  WriteFile(game_ / "sword.itm", MakeItem({0, 2, 1, 5}));
  WriteFile(game_ / "OTHER.ITM", MakeItem({3, 3, 3, 3}));
  auto w = Start();
  FrmOpen d(*w);
  d.show();
  QApplication::processEvents();
  // Both names are listed as they are spelt on disk, without changing their case.
  ASSERT_EQ(Entries(d.List1), (QStringList{"OTHER.ITM", "sword.itm"}));
  Select(d, "sword.itm");
  QTest::mouseClick(d.CmdOpen, Qt::LeftButton);
  EXPECT_EQ(w->state.TargetFile, (game_ / "sword.itm").string());
  EXPECT_EQ(w->state.targetitem, "sword.itm");
  EXPECT_EQ(w->state.BGpath, game_.prefix());
  // Opening an item turns on save, close and export.
  EXPECT_TRUE(w->MNUsave->isEnabled());
  EXPECT_TRUE(w->MNUclose->isEnabled());
  EXPECT_TRUE(w->MNUexport->isEnabled());
  // The refs {0, 2, 1, 5} give Sword, A blade., the empty string and Last.
  EXPECT_EQ(w->box(0)->Text(), "Sword");
  EXPECT_EQ(w->box(1)->Text(), "A blade.");
  EXPECT_EQ(w->box(2)->Text(), "");
  EXPECT_EQ(w->box(3)->Text(), "Last");
  EXPECT_EQ(w->StatusText(), "sword.itm");
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(OpenTest, EnterPressesOpen) {
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  auto w = Start();
  FrmOpen d(*w);
  d.show();
  QApplication::processEvents();
  Select(d, "SW1H01.ITM");
  d.List1->setFocus();
  // Return in the list opens the selected item, as the button does.
  QTest::keyClick(d.List1, Qt::Key_Return);
  EXPECT_EQ(w->state.targetitem, "SW1H01.ITM");
  EXPECT_FALSE(d.isVisible());
}

TEST_F(OpenTest, OpenWithNothingOrTheEmptyListTextSelectedDoesNothing) {
  std::filesystem::create_directory(game_ / "empty");
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  auto w = Start();
  const Snapshot before = testing::Take(*w);
  FrmOpen d(*w);
  d.show();
  QApplication::processEvents();
  QTest::mouseClick(d.CmdOpen, Qt::LeftButton);  // nothing selected
  EXPECT_TRUE(d.isVisible());
  d.Dir1->SetPath(QString::fromStdString((game_ / "empty").string()));
  // An empty folder shows this placeholder as a list entry; selecting it makes ChosenName return
  // it, yet Open still ignores it.
  Select(d, "No ITM files here");
  EXPECT_EQ(d.ChosenName(), "No ITM files here");
  QTest::mouseClick(d.CmdOpen, Qt::LeftButton);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(testing::Take(*w), before);
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(OpenTest, FileThatIsNoReadableItemIsReportedAndNothingChanges) {
  std::string not_item = MakeItem({0, 0, 0, 0});
  not_item.replace(0, 4, "TLK ");
  WriteFile(game_ / "OLD.ITM", MakeItem({0, 2, 3, 4}));
  WriteFile(game_ / "SHORT.ITM", MakeItem({1, 1, 1, 1}).substr(0, 87));
  WriteFile(game_ / "NOTITEM.ITM", not_item);
  WriteFile(game_ / "GONE.ITM", MakeItem({1, 1, 1, 1}));
  auto w = Start();
  // An item already open, with an edit not yet saved.
  {
    // This dialog is never shown; clicking Open alone makes OLD.ITM the item being edited.
    FrmOpen first(*w);
    Select(first, "OLD.ITM");
    first.CmdOpen->click();
  }
  w->box(1)->SetText("edited");
  const Snapshot before = testing::Take(*w);
  ASSERT_EQ(before.targetitem, "OLD.ITM");

  FrmOpen d(*w);
  d.show();
  QApplication::processEvents();
  // Removed after the dialog filled its list, so the name is still offered but the file can no
  // longer be opened.
  std::filesystem::remove(game_ / "GONE.ITM");  // went away after the list was filled
  const std::pair<const char*, const char*> cases[] = {
      {"SHORT.ITM", "SHORT.ITM is not an item file (it is too short to hold an item's texts)"},
      {"NOTITEM.ITM", "NOTITEM.ITM is not an item file (it does not begin with ITM)"},
      {"GONE.ITM", nullptr},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    boxes_.shown.clear();
    Select(d, name);
    QTest::mouseClick(d.CmdOpen, Qt::LeftButton);
    // Each refused open shows one beeping Error box, keeps the dialog open and leaves the window
    // as it was, unsaved edit included.
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].title, "Error");
    EXPECT_TRUE(boxes_.shown[0].beep);
    if (message) {
      EXPECT_EQ(boxes_.shown[0].text, message);
    } else {
      // No exact text is expected for the missing file; the message must only name it.
      EXPECT_NE(boxes_.shown[0].text.indexOf(name), -1) << boxes_.shown[0].text.toStdString();
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(testing::Take(*w), before);
  }
}

TEST_F(OpenTest, OpeningAnotherItemReplacesTheTextsWithoutAQuestion) {
  std::filesystem::create_directory(game_ / "Override");
  WriteFile(game_ / "FIRST.ITM", MakeItem({0, 0, 0, 0}));
  WriteFile(game_ / "Override" / "SECOND.ITM", MakeItem({5, 3, -1, 2}));
  auto w = Start();
  // Opening goes through the menu, as a user's would; each WhileModal lambda acts on the dialog
  // that the menu shows.
  auto open = [&] { w->MNUopen->trigger(); };
  ASSERT_TRUE(testing::WhileModal<FrmOpen>(open, [&](FrmOpen& d) {
    Select(d, "FIRST.ITM");
    d.CmdOpen->click();
  }));
  EXPECT_EQ(w->box(0)->Text(), "Sword");
  w->box(0)->SetText("edited, not saved");
  ASSERT_TRUE(testing::WhileModal<FrmOpen>(open, [&](FrmOpen& d) {
    // Back at the game folder, whatever the last opening did.
    EXPECT_EQ(d.Dir1->path().toStdString(), game_.path().string());
    // Moves into Override, where SECOND.ITM is.
    d.Dir1->SetPath(QString::fromStdString((game_ / "Override").string()));
    Select(d, "SECOND.ITM");
    d.CmdOpen->click();
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(w->state.TargetFile, (game_ / "Override" / "SECOND.ITM").string());
  EXPECT_EQ(w->state.targetitem, "SECOND.ITM");
  const QStringList texts = testing::Take(*w).boxes;
  // The refs {5, 3, -1, 2} give Last, Three, <NO TEXT> and A blade.; the unsaved edit in box 0 is
  // gone.
  EXPECT_EQ(texts, (QStringList{"Last", "Three", "<NO TEXT>", "A blade."}));
  EXPECT_EQ(w->StatusText(), "SECOND.ITM");
  // No box asks about the unsaved edit before it is replaced.
  EXPECT_TRUE(boxes_.shown.empty());
}

}  // namespace
}  // namespace varnelle
