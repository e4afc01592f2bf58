#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "support/fake_message_boxes.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/message_boxes.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::FakeMessageBoxes;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::StatusPanel;
using testing::StatusText;
using testing::TempFolder;
using testing::WriteFile;

// A main window started on a game folder made in the test.
class MainWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<MainWindow> Start() { return testing::StartMain(game_.prefix()); }
  TempFolder game_;
  FakeMessageBoxes boxes_;
};

TEST_F(MainWindowTest, StartsWithNoItemAndTheIndexBuilt) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "A fine sword."}));
  auto w = Start();
  // The game folder's own name stands for the game in the title.
  EXPECT_EQ(w->windowTitle(), "Varnelle - " + QString::fromStdString(game_.path().filename()));
  EXPECT_EQ(w->game_folder(), game_.prefix());
  EXPECT_EQ(w->string_index().count(), 2);
  EXPECT_FALSE(Action(*w, "MNUsave")->isEnabled());
  EXPECT_FALSE(Action(*w, "MNUclose")->isEnabled());
  EXPECT_FALSE(Action(*w, "MNUexport")->isEnabled());
  EXPECT_TRUE(Action(*w, "MNUopen")->isEnabled());
  EXPECT_TRUE(Action(*w, "MNUimport")->isEnabled());
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Box(*w, k)->Text().isEmpty());
    EXPECT_FALSE(Box(*w, k)->isReadOnly());
  }
  EXPECT_TRUE(StatusText(*w).isEmpty());
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainWindowTest, ControlsCarryTheirNames) {
  auto w = Start();
  const char* boxes[] = {"TxtnameUnID", "TxtnameID", "TxtdescUnID", "TxtdescID"};
  const char* labels[] = {"Item Name - Unidentified:", "Item Name - Identified:",
                          "Description - Unidentified:", "Description - Identified:"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(Box(*w, k)->objectName(), boxes[k]);
    EXPECT_EQ(Box(*w, k)->accessibleName() + ":", labels[k]);
  }
  const std::pair<const char*, const char*> actions[] = {
      {"MNUimport", "Import Item and Text..."}, {"MNUexport", "Export Item and Text..."},
      {"MNUopen", "Open Item File..."},         {"MNUsave", "Save Item Text"},
      {"MNUclose", "Close This Item File"},     {"MNUexit", "Exit"},
      {"MNUCommands", "BG Com List"},           {"MNUabout", "About"}};
  // The captions keep their words; "&" marks the letter Alt reaches them by.
  auto words = [](QString caption) { return caption.remove(u'&'); };
  for (const auto& [name, caption] : actions) {
    auto* action = w->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(words(action->text()), caption);
  }
  auto* file = w->findChild<QMenu*>("MNUfile");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(words(file->title()), "File");
  ASSERT_NE(w->findChild<QStatusBar*>("StbItemName"), nullptr);
}

TEST_F(MainWindowTest, TabGoesDownTheLeftColumnThenTheRight) {
  auto w = Start();
  // The next box that Tab reaches, passing over the boxes' own inner widgets.
  auto next_box = [](QWidget* from) {
    for (QWidget* x = from->nextInFocusChain(); x != from; x = x->nextInFocusChain()) {
      if (auto* b = qobject_cast<ItemTextBox*>(x)) return b;
    }
    return static_cast<ItemTextBox*>(nullptr);
  };
  EXPECT_EQ(next_box(Box(*w, kNameUnidentified)), Box(*w, kDescUnidentified));
  EXPECT_EQ(next_box(Box(*w, kDescUnidentified)), Box(*w, kNameIdentified));
  EXPECT_EQ(next_box(Box(*w, kNameIdentified)), Box(*w, kDescIdentified));
}

TEST_F(MainWindowTest, DamagedDialogueFileIsReportedOnceAndLeavesAnEmptyIndex) {
  WriteFile(game_ / "Dialog.tlk", "not a dialogue file at all");
  auto w = Start();
  EXPECT_EQ(w->string_index().count(), 0);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].title, "Error");
  EXPECT_EQ(boxes_.shown[0].text, "Dialog.tlk is not a dialogue file (no TLK V1 signature)");
  EXPECT_TRUE(boxes_.shown[0].beep);
}

TEST_F(MainWindowTest, DialogueFileIsFoundWhateverItsLetterCase) {
  WriteFile(game_ / "DIALOG.TLK", MakeDialogue({"Sword"}));
  auto w = Start();
  EXPECT_EQ(w->string_index().count(), 1);
}

TEST_F(MainWindowTest, CloseThisItemFileEmptiesTheBoxesAndKeepsTheTarget) {
  WriteFile(game_ / "RUBY.ITM", MakeItem({0, 0, 0, 0}));
  auto w = Start();
  ASSERT_TRUE(w->OpenItem((game_ / "RUBY.ITM").string(), "RUBY.ITM"));
  for (int k = 0; k < 4; ++k) Box(*w, k)->SetText("text");
  Box(*w, 0)->setReadOnly(true);
  StatusPanel(*w)->setText("RUBY.ITM");
  Action(*w, "MNUclose")->trigger();
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Box(*w, k)->Text().isEmpty());
  EXPECT_TRUE(Box(*w, 0)->isReadOnly());  // the read-only state is not the command's business
  EXPECT_TRUE(StatusText(*w).isEmpty());
  EXPECT_FALSE(Action(*w, "MNUsave")->isEnabled());
  EXPECT_FALSE(Action(*w, "MNUclose")->isEnabled());
  EXPECT_FALSE(Action(*w, "MNUexport")->isEnabled());
  EXPECT_EQ(w->item_path(), (game_ / "RUBY.ITM").string());
  EXPECT_EQ(w->item_name(), "RUBY.ITM");
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainWindowTest, QuitQuestionDecidesEveryClose) {
  auto w = Start();
  w->show();
  Box(*w, 0)->SetText("kept");
  boxes_.Script(Answer::kNo);
  Action(*w, "MNUexit")->trigger();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].title, "Exit Program");
  EXPECT_EQ(boxes_.shown[0].text, "Are you sure you want to quit ?");
  EXPECT_EQ(boxes_.shown[0].buttons, Buttons::kYesNo);
  EXPECT_TRUE(boxes_.shown[0].beep);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Box(*w, 0)->Text(), "kept");

  boxes_.Script(Answer::kYes);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(boxes_.shown.size(), 2u);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, DoneAndErrorBoxesHaveTheirWords) {
  auto w = Start();
  ShowDone(w.get());
  ShowError(w.get(), "Select a file");
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[0].title, "End Of Process");
  EXPECT_EQ(boxes_.shown[0].text, "              Done !");
  EXPECT_EQ(boxes_.shown[1].title, "Error");
  EXPECT_EQ(boxes_.shown[1].text, "Select a file");
}

}  // namespace
}  // namespace varnelle
