// A new user's first session on a game laid out like the demo, through the menus, the dialogs
// and the keys: an item with missing texts edited and saved, an edit protected from Close, a save
// by Ctrl+S, and a second export of the same item.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QTest>
#include <filesystem>

#include "items/item_refs.h"
#include "strings/string_index.h"
#include "support/fake_message_boxes.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/export_dialog.h"
#include "ui/main_window.h"
#include "ui/open_dialog.h"
#include "ui/picker_widgets.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::FakeMessageBoxes;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::TypeAtEnd;
using testing::WhileModal;
using testing::WriteFile;

TEST(FirstSessionTest, MissingTextsStayEmptyEditsAreKeptAndKeysWork) {
  TempFolder game, packages;
  FakeMessageBoxes boxes;
  const std::vector<std::string> strings = {"Dagger", "Dagger +1", "DAGGER\r\n\r\nA short blade."};
  const int count = static_cast<int>(strings.size());
  WriteFile(game / "Dialog.tlk", MakeDialogue(strings));
  std::filesystem::create_directory(game / "Override");
  // Made for a larger dialogue file: only its unidentified description is here.
  WriteFile(game / "Override" / "VNLOST.ITM", MakeItem({count, count + 1, 2, count + 100}));
  const std::string item_path = (game / "Override" / "VNLOST.ITM").string();

  auto w = testing::StartMain(game.prefix());
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  ASSERT_TRUE(WhileModal<OpenDialog>(
      [&] { QTest::keySequence(Box(*w, kNameUnidentified), QKeySequence::Open); },
      [&](OpenDialog& d) {
        d.folder_list()->SetPath(PathText((game / "Override").string()));
        d.name_list()->findItems("VNLOST.ITM", Qt::MatchExactly).front()->setSelected(true);
        QTest::keyClick(d.name_list(), Qt::Key_Return);
      }));
  // The dialog gone, the main window is the active one again (the headless platform has no
  // window manager to do it).
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  const QStringList shown = {"<NO TEXT>", "<NO TEXT>", "DAGGER\n\nA short blade.", "<NO TEXT>"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(testing::Shown(Box(*w, k)), shown[k]);

  // Only the identified name is edited, then saved with Ctrl+S.
  ItemTextBox* name = Box(*w, kNameIdentified);
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "Lost Dagger");
  EXPECT_TRUE(w->windowTitle().endsWith(" - VNLOST.ITM*"));
  QTest::keySequence(name, QKeySequence::Save);
  ASSERT_EQ(boxes.texts(), QStringList{"              Done !"});
  EXPECT_TRUE(w->windowTitle().endsWith(" - VNLOST.ITM"));
  auto refs = ReadItemRefs(RealFileSystem(), item_path);
  ASSERT_TRUE(refs.ok());
  const std::string tlk = (game / "Dialog.tlk").string();
  auto index = BuildStringIndex(RealFileSystem(), tlk);
  ASSERT_TRUE(index.ok());
  const char* saved[] = {"", "Lost Dagger", "DAGGER\r\n\r\nA short blade.", ""};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(ExtractText(RealFileSystem(), tlk, *index, (*refs)[static_cast<size_t>(k)]).value(),
              saved[k])
        << k;
  }

  // An edit, then Close: the question comes first, and Cancel keeps the edit.
  TypeAtEnd(Box(*w, kDescIdentified), "Found again.");
  boxes.Script(Answer::kCancel);
  QTest::keySequence(name, QKeySequence::Close);
  EXPECT_EQ(boxes.texts().back(), "Save the changes to VNLOST.ITM?");
  EXPECT_EQ(Box(*w, kDescIdentified)->Text(), "Found again.");  // typed into an empty box
  EXPECT_TRUE(Action(*w, "MNUclose")->isEnabled());

  // Two exports of the item into one folder: the second asks before replacing the package.
  auto export_to_packages = [&] {
    w->activateWindow();  // as after the open dialog
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    return WhileModal<ExportDialog>(
        [&] { QTest::keySequence(name, QKeySequence(Qt::CTRL | Qt::Key_E)); },
        [&](ExportDialog& d) {
          d.folder_list()->SetPath(PathText(packages.path().string()));
          d.action_button()->click();
        });
  };
  boxes.shown.clear();
  ASSERT_TRUE(export_to_packages());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(boxes.texts(), QStringList{"              Done !"});
  const std::string package = ReadFile(packages / "VNLOST.KPX");
  boxes.shown.clear();
  ASSERT_TRUE(export_to_packages());  // the question unscripted: No
  EXPECT_EQ(boxes.texts(), QStringList{"VNLOST.KPX already exists in " +
                                       PathText(packages.path().string()) + ".\nReplace it?"});
  EXPECT_EQ(ReadFile(packages / "VNLOST.KPX"), package);
}

}  // namespace
}  // namespace varnelle
