#include "ui/open_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "editor/file_pickers.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/picker_widgets.h"

namespace varnelle {
namespace {

using ::testing::ElementsAre;
using testing::Action;
using testing::Box;
using testing::Entries;
using testing::ScriptedPrompts;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::Snapshot;
using testing::StatusPanel;
using testing::StatusText;
using testing::TempFolder;
using testing::WriteFile;

const std::vector<std::string> kStrings = {"Sword", "", "A blade.", "Three", "Four", "Last"};

class OpenTest : public ::testing::Test {
 protected:
  std::unique_ptr<MainWindow> Start(const std::vector<std::string>& strings = kStrings) {
    WriteFile(game_ / "Dialog.tlk", MakeDialogue(strings));
    auto w = testing::StartMain(game_.prefix(), prompts_);
    w->show();
    return w;
  }
  // The "Open Item File..." command of `w`.
  static std::function<void()> Open(MainWindow& w) {
    return [&w] { Action(w, "MNUopen")->trigger(); };
  }
  // Selects `name` in the dialog's name list.
  static void Select(OpenDialog& d, const QString& name) {
    const auto found = d.name_list()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    found.front()->setSelected(true);
  }

  TempFolder game_;
  ScriptedPrompts prompts_;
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
  for (const TextsCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(game_ / "SW1H01.ITM", MakeItem(c.refs));
    for (int k = 0; k < 4; ++k) Box(*w, k)->SetText("before");
    ASSERT_TRUE(w->OpenItem((game_ / "SW1H01.ITM").string(), "SW1H01.ITM"));
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(testing::Shown(Box(*w, k)), c.texts[static_cast<size_t>(k)]) << k;
    }
  }
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(OpenTest, WithAnEmptyIndexEverySlotShowsNoText) {
  auto w = Start({});
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 1, -1, 0x7FFF}));
  ASSERT_TRUE(w->OpenItem((game_ / "SW1H01.ITM").string(), "SW1H01.ITM"));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Box(*w, k)->Text(), "");
    EXPECT_EQ(testing::Shown(Box(*w, k)), "<NO TEXT>");
  }
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(OpenTest, OpenMakesTheSelectedItemTheOneBeingEdited) {
  WriteFile(game_ / "sword.itm", MakeItem({0, 2, 1, 5}));
  WriteFile(game_ / "OTHER.ITM", MakeItem({3, 3, 3, 3}));
  auto w = Start();
  ASSERT_TRUE(testing::WhileModal<OpenDialog>(Open(*w), [&](OpenDialog& d) {
    ASSERT_EQ(Entries(d.name_list()), (QStringList{"OTHER.ITM", "sword.itm"}));
    Select(d, "sword.itm");
    QTest::mouseClick(d.action_button(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }));
  EXPECT_EQ(w->item_path(), (game_ / "sword.itm").string());
  EXPECT_EQ(w->item_name(), "sword.itm");
  EXPECT_EQ(w->game_folder(), game_.prefix());
  EXPECT_TRUE(Action(*w, "MNUsave")->isEnabled());
  EXPECT_TRUE(Action(*w, "MNUclose")->isEnabled());
  EXPECT_TRUE(Action(*w, "MNUexport")->isEnabled());
  EXPECT_EQ(Box(*w, 0)->Text(), "Sword");
  EXPECT_EQ(Box(*w, 1)->Text(), "A blade.");
  EXPECT_EQ(Box(*w, 2)->Text(), "");
  EXPECT_EQ(Box(*w, 3)->Text(), "Last");
  EXPECT_EQ(StatusText(*w), "sword.itm");
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(OpenTest, EnterPressesOpen) {
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  auto w = Start();
  ASSERT_TRUE(testing::WhileModal<OpenDialog>(Open(*w), [&](OpenDialog& d) {
    Select(d, "SW1H01.ITM");
    d.name_list()->setFocus();
    QTest::keyClick(d.name_list(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(w->item_name(), "SW1H01.ITM");
}

// Open with no item file chosen opens nothing and says what to choose: a file of the list, or,
// in a folder without one, another folder.
TEST_F(OpenTest, OpenWithNothingOrTheEmptyListTextSelectedSaysWhatToChoose) {
  std::filesystem::create_directory(game_ / "empty");
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  auto w = Start();
  const Snapshot before = testing::Take(*w);
  ASSERT_TRUE(testing::WhileModal<OpenDialog>(Open(*w), [&](OpenDialog& d) {
    d.name_list()->clearSelection();
    QTest::mouseClick(d.action_button(), Qt::LeftButton);  // nothing selected
    EXPECT_TRUE(d.isVisible());
    d.folder_list()->SetPath(QString::fromStdString((game_ / "empty").string()));
    // The list's one line is a note, not a file: it cannot be selected.
    Select(d, "No ITM files here");
    EXPECT_EQ(d.ChosenName(), "");
    QTest::mouseClick(d.action_button(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
  }));
  EXPECT_EQ(testing::Take(*w), before);
  EXPECT_THAT(prompts_.texts(),
              ElementsAre(NothingSelectedSentence(false, "No ITM files here", "an item file"),
                          NothingSelectedSentence(true, "No ITM files here", "an item file")));
  for (const Prompt& box : prompts_.shown) {
    EXPECT_EQ(box.title, "Open Item File");
    EXPECT_EQ(box.buttons, Buttons::kOk);
    EXPECT_TRUE(box.beep);
  }
}

// A folder without item files: the user starts in the folders, where the next choice is.
TEST_F(OpenTest, WithNoItemFileTheKeyboardStartsInTheFolders) {
  auto w = Start();
  ASSERT_TRUE(testing::WhileModal<OpenDialog>(Open(*w), [&](OpenDialog& d) {
    EXPECT_EQ(Entries(d.name_list()), QStringList{"No ITM files here"});
    EXPECT_EQ(d.focusWidget(), d.folder_list());
    d.reject();
  }));
}

// The keyboard alone: the user starts in the list of files, on its first file; Tab goes from the
// folders to the files, the drives last; the arrows choose a folder and show its files, Enter
// goes into it; Enter without a file says what to choose, with one opens it.
TEST_F(OpenTest, KeyboardStartsInTheFilesAndTabGoesDownEachColumn) {
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  std::filesystem::create_directory(game_ / "empty");
  auto w = Start();
  ASSERT_TRUE(testing::WhileModal<OpenDialog>(Open(*w), [&](OpenDialog& d) {
    ASSERT_EQ(d.focusWidget(), d.name_list());
    EXPECT_EQ(d.ChosenName(), "SW1H01.ITM");
    const char* const order[] = {"CmdOpen", "CmdCancel", "Drive1",    "Dir1",
                                 "List1",   "CmdOpen",   "CmdCancel", "Drive1", "Dir1"};
    for (const char* next : order) {
      QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(d.focusWidget()->objectName(), next);
    }
    QTest::keyClick(d.focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(d.focusWidget()->objectName(), "Drive1");
    QTest::keyClick(d.focusWidget(), Qt::Key_Tab);

    // Down to the folder "empty": its files are shown; Enter goes into it.
    QTest::keyClick(d.folder_list(), Qt::Key_Down);
    EXPECT_EQ(Entries(d.name_list()), QStringList{"No ITM files here"});
    QTest::keyClick(d.folder_list(), Qt::Key_Return);
    EXPECT_EQ(d.folder_list()->path().toStdString(), (game_ / "empty").string());
    EXPECT_TRUE(prompts_.shown.empty());
    // Enter again, with no file to open: what to choose.
    QTest::keyClick(d.folder_list(), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_THAT(prompts_.texts(),
                ElementsAre(NothingSelectedSentence(true, "No ITM files here", "an item file")));
    EXPECT_EQ(d.focusWidget(), d.folder_list());
    QTest::keyClick(d.folder_list(), Qt::Key_Backspace);
    EXPECT_EQ(Entries(d.name_list()), QStringList{"SW1H01.ITM"});
    EXPECT_TRUE(d.ChosenName().isEmpty());
    QTest::keyClick(d.folder_list(), Qt::Key_Return);
    EXPECT_EQ(prompts_.texts().back(),
              NothingSelectedSentence(false, "No ITM files here", "an item file"));
    EXPECT_EQ(d.focusWidget(), d.name_list());
    EXPECT_EQ(d.ChosenName(), "SW1H01.ITM");
    QTest::keyClick(d.name_list(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(w->item_name(), "SW1H01.ITM");
  EXPECT_EQ(prompts_.shown.size(), 2u);
}

TEST_F(OpenTest, FileThatIsNoReadableItemIsReportedAndNothingChanges) {
  std::string not_item = MakeItem({0, 0, 0, 0});
  not_item.replace(0, 4, "TLK ");
  WriteFile(game_ / "OLD.ITM", MakeItem({0, 2, 3, 4}));
  WriteFile(game_ / "SHORT.ITM", MakeItem({1, 1, 1, 1}).substr(0, 87));
  WriteFile(game_ / "NOTITEM.ITM", not_item);
  WriteFile(game_ / "GONE.ITM", MakeItem({1, 1, 1, 1}));
  auto w = Start();
  // An item already open.
  ASSERT_TRUE(testing::WhileModal<OpenDialog>(Open(*w), [&](OpenDialog& d) {
    Select(d, "OLD.ITM");
    d.action_button()->click();
  }));
  const Snapshot before = testing::Take(*w);
  ASSERT_EQ(before.item_name, "OLD.ITM");

  // Each file the editor cannot open: its error is shown, the dialog stays for another.
  ASSERT_TRUE(testing::WhileModal<OpenDialog>(Open(*w), [&](OpenDialog& d) {
    std::filesystem::remove(game_ / "GONE.ITM");  // went away after the list was filled
    for (const char* name : {"SHORT.ITM", "NOTITEM.ITM", "GONE.ITM"}) {
      SCOPED_TRACE(name);
      prompts_.shown.clear();
      Select(d, name);
      QTest::mouseClick(d.action_button(), Qt::LeftButton);
      ASSERT_EQ(prompts_.shown.size(), 1u);
      EXPECT_EQ(prompts_.shown[0].title, "Error");
      EXPECT_NE(prompts_.shown[0].text.find(name), std::string::npos) << prompts_.shown[0].text;
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(testing::Take(*w), before);
    }
  }));
  EXPECT_EQ(testing::Take(*w), before);
}

// An edit not saved is offered a save first (answered No here); then the other item's texts
// replace it.
TEST_F(OpenTest, OpeningAnotherItemReplacesTheTexts) {
  std::filesystem::create_directory(game_ / "Override");
  WriteFile(game_ / "FIRST.ITM", MakeItem({0, 0, 0, 0}));
  WriteFile(game_ / "Override" / "SECOND.ITM", MakeItem({5, 3, -1, 2}));
  auto w = Start();
  auto open = Open(*w);
  ASSERT_TRUE(testing::WhileModal<OpenDialog>(open, [&](OpenDialog& d) {
    Select(d, "FIRST.ITM");
    d.action_button()->click();
  }));
  EXPECT_EQ(Box(*w, 0)->Text(), "Sword");
  testing::TypeAtEnd(Box(*w, 0), ", edited, not saved");
  prompts_.Script(Answer::kNo);
  ASSERT_TRUE(testing::WhileModal<OpenDialog>(open, [&](OpenDialog& d) {
    // Back at the game folder, whatever the last opening did.
    EXPECT_EQ(d.folder_list()->path().toStdString(), game_.path().string());
    d.folder_list()->SetPath(QString::fromStdString((game_ / "Override").string()));
    Select(d, "SECOND.ITM");
    d.action_button()->click();
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(w->item_path(), (game_ / "Override" / "SECOND.ITM").string());
  EXPECT_EQ(w->item_name(), "SECOND.ITM");
  const QStringList texts = testing::Take(*w).boxes;
  EXPECT_EQ(texts, (QStringList{"Last", "Three", "<NO TEXT>", "A blade."}));
  EXPECT_EQ(StatusText(*w), "SECOND.ITM");
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Save Changes");
  EXPECT_FALSE(std::filesystem::exists(game_ / "dialog.bak"));
  EXPECT_FALSE(w->HasUnsavedTexts());
}

}  // namespace
}  // namespace varnelle
