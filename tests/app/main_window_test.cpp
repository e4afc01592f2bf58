#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "support/fake_message_boxes.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"

namespace varnelle {
namespace {

using testing::FakeMessageBoxes;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::TempFolder;
using testing::WriteFile;

// A main window started on a game folder made in the test.
class MainWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<Frmmain> Start() { return testing::StartMain(game_.prefix()); }
  TempFolder game_;
  FakeMessageBoxes boxes_;
};

TEST_F(MainWindowTest, StartsWithNoItemAndTheIndexBuilt) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "A fine sword."}));
  auto w = Start();
  EXPECT_EQ(w->windowTitle(), "Varnelle");
  EXPECT_EQ(w->state.BGpath, game_.prefix());
  EXPECT_EQ(w->index().count(), 2);
  EXPECT_FALSE(w->MNUsave->isEnabled());
  EXPECT_FALSE(w->MNUclose->isEnabled());
  EXPECT_FALSE(w->MNUexport->isEnabled());
  EXPECT_TRUE(w->MNUopen->isEnabled());
  EXPECT_TRUE(w->MNUimport->isEnabled());
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(w->box(k)->Text().isEmpty());
    EXPECT_FALSE(w->box(k)->isReadOnly());
  }
  EXPECT_TRUE(w->StatusText().isEmpty());
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainWindowTest, ControlsCarryTheirNames) {
  auto w = Start();
  const char* boxes[] = {"TxtnameUnID", "TxtnameID", "TxtdescUnID", "TxtdescID"};
  const char* labels[] = {"Item Name - Unidentified:", "Item Name - Identified:",
                          "Description - Unidentified:", "Description - Identified:"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(w->box(k)->objectName(), boxes[k]);
    EXPECT_EQ(w->box(k)->accessibleName() + ":", labels[k]);
  }
  const std::pair<const char*, const char*> actions[] = {
      {"MNUimport", "Import Item and Text..."}, {"MNUexport", "Export Item and Text..."},
      {"MNUopen", "Open Item File..."},         {"MNUsave", "Save Item Text"},
      {"MNUclose", "Close This Item File"},     {"MNUexit", "Exit"},
      {"MNUCommands", "BG Com List"},           {"MNUabout", "About"}};
  for (const auto& [name, caption] : actions) {
    auto* action = w->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->text(), caption);
  }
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
  EXPECT_EQ(next_box(w->box(kNameUnidentified)), w->box(kDescUnidentified));
  EXPECT_EQ(next_box(w->box(kDescUnidentified)), w->box(kNameIdentified));
  EXPECT_EQ(next_box(w->box(kNameIdentified)), w->box(kDescIdentified));
}

TEST_F(MainWindowTest, DamagedDialogueFileIsReportedOnceAndLeavesAnEmptyIndex) {
  WriteFile(game_ / "Dialog.tlk", "not a dialogue file at all");
  auto w = Start();
  EXPECT_EQ(w->index().count(), 0);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].title, "Error");
  EXPECT_EQ(boxes_.shown[0].text, "Dialog.tlk is not a dialogue file (no TLK V1 signature)");
  EXPECT_TRUE(boxes_.shown[0].beep);
}

TEST_F(MainWindowTest, DialogueFileIsFoundWhateverItsLetterCase) {
  WriteFile(game_ / "DIALOG.TLK", MakeDialogue({"Sword"}));
  auto w = Start();
  EXPECT_EQ(w->index().count(), 1);
}

TEST_F(MainWindowTest, CloseThisItemFileEmptiesTheBoxesAndKeepsTheTarget) {
  auto w = Start();
  w->state.TargetFile = "/some/RUBY.ITM";
  w->state.targetitem = "RUBY.ITM";
  for (QAction* a : {w->MNUsave, w->MNUclose, w->MNUexport}) a->setEnabled(true);
  for (int k = 0; k < 4; ++k) w->box(k)->SetText("text");
  w->box(0)->setReadOnly(true);
  w->SetStatusText("RUBY.ITM");
  w->MNUclose->trigger();
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(w->box(k)->Text().isEmpty());
  EXPECT_TRUE(w->box(0)->isReadOnly());  // the read-only state is not the command's business
  EXPECT_TRUE(w->StatusText().isEmpty());
  EXPECT_FALSE(w->MNUsave->isEnabled());
  EXPECT_FALSE(w->MNUclose->isEnabled());
  EXPECT_FALSE(w->MNUexport->isEnabled());
  EXPECT_EQ(w->state.TargetFile, "/some/RUBY.ITM");
  EXPECT_EQ(w->state.targetitem, "RUBY.ITM");
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MainWindowTest, QuitQuestionDecidesEveryClose) {
  auto w = Start();
  w->show();
  w->box(0)->SetText("kept");
  boxes_.Script(Answer::kNo);
  w->MNUexit->trigger();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].title, "Exit Program");
  EXPECT_EQ(boxes_.shown[0].text, "Are you sure you want to quit ?");
  EXPECT_EQ(boxes_.shown[0].buttons, Buttons::kYesNo);
  EXPECT_TRUE(boxes_.shown[0].beep);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->box(0)->Text(), "kept");

  boxes_.Script(Answer::kYes);
  EXPECT_TRUE(w->close());
  EXPECT_EQ(boxes_.shown.size(), 2u);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, DoneAndErrorBoxesHaveTheirWords) {
  auto w = Start();
  w->Done();
  w->ErrorMSG("Select a file");
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[0].title, "End Of Process");
  EXPECT_EQ(boxes_.shown[0].text, "              Done !");
  EXPECT_EQ(boxes_.shown[1].title, "Error");
  EXPECT_EQ(boxes_.shown[1].text, "Select a file");
}

}  // namespace
}  // namespace varnelle
