// A new user's first session on a game laid out like the demo, through the menus, the dialogs
// and the keys: an item with missing texts edited and saved, an edit protected from Close, a save
// by Ctrl+S, and a second export of the same item.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <filesystem>

#include "items/item_refs.h"
#include "strings/string_index.h"
#include "support/scripted_prompts.h"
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
using testing::ScriptedPrompts;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::TypeAtEnd;
using testing::WhileModal;
using testing::WriteFile;

TEST(FirstSessionTest, MissingTextsStayEmptyEditsAreKeptAndKeysWork) {
  TempFolder game, packages;
  ScriptedPrompts prompts_;
  const std::vector<std::string> strings = {"Dagger", "Dagger +1", "DAGGER\r\n\r\nA short blade."};
  const int count = static_cast<int>(strings.size());
  WriteFile(game / "Dialog.tlk", MakeDialogue(strings));
  std::filesystem::create_directory(game / "Override");
  // Made for a larger dialogue file: only its unidentified description is here.
  WriteFile(game / "Override" / "VNLOST.ITM", MakeItem({count, count + 1, 2, count + 100}));
  const std::string item_path = (game / "Override" / "VNLOST.ITM").string();

  auto w = testing::StartMain(game.prefix(), prompts_);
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
  ASSERT_EQ(prompts_.shown.size(), 1u) << testing::AllShown(prompts_);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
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
  prompts_.Script(Answer::kCancel);
  QTest::keySequence(name, QKeySequence::Close);
  EXPECT_EQ(prompts_.shown.back().title, "Save Changes");
  EXPECT_EQ(Box(*w, kDescIdentified)->Text(), "Found again.");  // typed into an empty box
  EXPECT_TRUE(Action(*w, "MNUclose")->isEnabled());

  // Two exports of the item into one folder: the second asks before replacing the package.
  // The dialog says which file the folder gets, and when it would replace one.
  QString says;
  auto export_to_packages = [&] {
    w->activateWindow();  // as after the open dialog
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    return WhileModal<ExportDialog>(
        [&] { QTest::keySequence(name, QKeySequence(Qt::CTRL | Qt::Key_E)); },
        [&](ExportDialog& d) {
          d.folder_list()->SetPath(PathText(packages.path().string()));
          says = d.findChild<QLabel*>(QStringLiteral("LblExportFile"))->text();
          d.action_button()->click();
        });
  };
  prompts_.shown.clear();
  ASSERT_TRUE(export_to_packages());
  EXPECT_TRUE(says.startsWith("Writes ") && says.endsWith("VNLOST.KPX.")) << says.toStdString();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(prompts_.shown.size(), 1u) << testing::AllShown(prompts_);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  const std::string package = ReadFile(packages / "VNLOST.KPX");
  prompts_.shown.clear();
  ASSERT_TRUE(export_to_packages());  // the question unscripted: No
  EXPECT_TRUE(says.startsWith("Replaces ")) << says.toStdString();
  ASSERT_EQ(prompts_.shown.size(), 1u) << testing::AllShown(prompts_);
  EXPECT_EQ(prompts_.shown[0].title, "Export Item");
  EXPECT_EQ(prompts_.shown[0].buttons, Buttons::kYesNo);
  EXPECT_EQ(ReadFile(packages / "VNLOST.KPX"), package);
}

}  // namespace
}  // namespace varnelle
