// Texts the item does not have yet: the mark in the window title, and the question before a
// command sets them aside.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <filesystem>
#include <functional>

#include "items/item_refs.h"
#include "packages/package_file.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/import_dialog.h"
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


// A command that sets the item aside, and how to tell that it went on after the question.
struct Command {
  const char* name;
  std::function<bool(MainWindow&, ScriptedPrompts&)> run;
};

const Command kCommands[] = {
    {"Close This Item File",
     [](MainWindow& w, ScriptedPrompts&) {
       Action(w, "MNUclose")->trigger();
       return !Action(w, "MNUclose")->isEnabled();
     }},
    {"Open Item File...",
     [](MainWindow& w, ScriptedPrompts&) {
       return WhileModal<OpenDialog>([&] { Action(w, "MNUopen")->trigger(); }, [](OpenDialog&) {});
     }},
    {"Import Item and Text...",
     [](MainWindow& w, ScriptedPrompts&) {
       return WhileModal<ImportDialog>([&] { Action(w, "MNUimport")->trigger(); },
                                       [](ImportDialog&) {});
     }},
    {"Exit",
     [](MainWindow& w, ScriptedPrompts& boxes) {
       // Went on: after the save question the window closed, as it is the only question; with
       // nothing to save, the quit question came (unscripted, it is answered No).
       Action(w, "MNUexit")->trigger();
       return !w.isVisible() || (!boxes.shown.empty() && boxes.shown.back().title == "Exit Program");
     }},
};

class UnsavedTextsTest : public ::testing::Test {
 protected:
  // A game of its own whose RUBY.ITM shows four texts, open in a new main window.
  void Start() {
    std::filesystem::remove(game_ / "dialog.bak");
    WriteFile(game_ / "Dialog.tlk", MakeDialogue(kTexts));
    WriteFile(game_ / "RUBY.ITM", MakeItem({0, 1, 2, 3}));
    w_ = testing::StartMain(game_.prefix(), prompts_);
    w_->show();
    ASSERT_TRUE(w_->OpenItem((game_ / "RUBY.ITM").string(), "RUBY.ITM"));
  }
  QString Title(const QString& item = QString()) const {
    QString title = "Varnelle - " + QString::fromStdString(game_.path().filename());
    return item.isEmpty() ? title : title + " - " + item;
  }
  // Whether a save went through: the previous dialogue file was kept.
  bool Saved() const { return std::filesystem::exists(game_ / "dialog.bak"); }
  bool Asked() const {
    for (const Prompt& box : prompts_.shown) {
      if (box.title == "Save Changes") return true;
    }
    return false;
  }

  const std::vector<std::string> kTexts = {"Ruby", "Ruby of Ages", "A red stone.", "It glows."};
  TempFolder game_;
  ScriptedPrompts prompts_;
  std::unique_ptr<MainWindow> w_;
};

TEST_F(UnsavedTextsTest, TheTitleMarksTextsNotYetSaved) {
  Start();
  EXPECT_EQ(w_->windowTitle(), Title("RUBY.ITM"));
  TypeAtEnd(Box(*w_, kNameIdentified), "!");
  EXPECT_TRUE(w_->HasUnsavedTexts());
  EXPECT_EQ(w_->windowTitle(), Title("RUBY.ITM*"));
  // Erased again, the texts are what was loaded.
  QTest::keyClick(Box(*w_, kNameIdentified), Qt::Key_Backspace);
  EXPECT_EQ(w_->windowTitle(), Title("RUBY.ITM"));
  TypeAtEnd(Box(*w_, kDescIdentified), " Softly.");
  EXPECT_EQ(w_->windowTitle(), Title("RUBY.ITM*"));
  Action(*w_, "MNUsave")->trigger();
  EXPECT_EQ(w_->windowTitle(), Title("RUBY.ITM"));
  EXPECT_FALSE(w_->HasUnsavedTexts());
  Action(*w_, "MNUclose")->trigger();
  EXPECT_EQ(w_->windowTitle(), Title());
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
}

TEST_F(UnsavedTextsTest, WithoutAGameFolderTheTitleNamesOnlyTheItem) {
  WriteFile(game_ / "RUBY.ITM", MakeItem({0, 1, 2, 3}));
  auto w = testing::StartMain("", prompts_);
  EXPECT_EQ(w->windowTitle(), "Varnelle");
  ASSERT_TRUE(w->OpenItem((game_ / "RUBY.ITM").string(), "RUBY.ITM"));
  TypeAtEnd(Box(*w, kNameUnidentified), "x");
  EXPECT_EQ(w->windowTitle(), "Varnelle - RUBY.ITM*");
}

TEST_F(UnsavedTextsTest, EachCommandThatSetsTheItemAsideAsksFirst) {
  for (const Command& c : kCommands) {
    for (Answer answer : {Answer::kYes, Answer::kNo, Answer::kCancel}) {
      SCOPED_TRACE(std::string(c.name) + ", answered " + std::to_string(static_cast<int>(answer)));
      Start();
      TypeAtEnd(Box(*w_, kNameIdentified), " of the Deep");
      prompts_.shown.clear();
      prompts_.Script(answer);
      const bool went_on = c.run(*w_, prompts_);

      // The editor's question, shown, and the answer carried out.
      ASSERT_FALSE(prompts_.shown.empty());
      EXPECT_EQ(prompts_.shown[0].title, "Save Changes");
      EXPECT_EQ(prompts_.shown[0].buttons, Buttons::kYesNoCancel);
      EXPECT_TRUE(prompts_.AllAnswered());
      // Yes saves, then goes on; No goes on without saving; Cancel stays.
      EXPECT_EQ(went_on, answer != Answer::kCancel);
      EXPECT_EQ(Saved(), answer == Answer::kYes);
      if (answer == Answer::kYes) {
        EXPECT_EQ(prompts_.shown.at(1).title, "End Of Process");
        auto refs = ReadItemRefs(RealFileSystem(), (game_ / "RUBY.ITM").string());
        ASSERT_TRUE(refs.ok());
        EXPECT_EQ((*refs)[kNameIdentified], 5);
        EXPECT_NE(ReadFile(game_ / "Dialog.tlk").find("Ruby of Ages of the Deep"),
                  std::string::npos);
      }
      if (answer == Answer::kCancel) {
        EXPECT_EQ(prompts_.shown.size(), 1u);
        EXPECT_EQ(Box(*w_, kNameIdentified)->Text(), "Ruby of Ages of the Deep");
        EXPECT_TRUE(Action(*w_, "MNUclose")->isEnabled());
        EXPECT_EQ(w_->windowTitle(), Title("RUBY.ITM*"));
        EXPECT_TRUE(w_->isVisible());
      }
    }
  }
}

TEST_F(UnsavedTextsTest, NothingIsAskedWhenTheBoxesHoldWhatTheItemShows) {
  const std::pair<const char*, std::function<void(MainWindow&)>> arrangements[] = {
      {"untouched", [](MainWindow&) {}},
      {"typed, then erased",
       [](MainWindow& w) {
         TypeAtEnd(Box(w, kDescUnidentified), "x");
         QTest::keyClick(Box(w, kDescUnidentified), Qt::Key_Backspace);
       }},
      {"edited and saved",
       [](MainWindow& w) {
         TypeAtEnd(Box(w, kDescUnidentified), " Deep red.");
         Action(w, "MNUsave")->trigger();
       }},
      // Nothing typed with no item open can be saved, so there is nothing to offer.
      {"closed, then typed into",
       [](MainWindow& w) {
         Action(w, "MNUclose")->trigger();
         TypeAtEnd(Box(w, kNameUnidentified), "stray");
       }},
  };
  for (const Command& c : kCommands) {
    for (const auto& [what, arrange] : arrangements) {
      SCOPED_TRACE(std::string(c.name) + ", " + what);
      Start();
      arrange(*w_);
      prompts_.shown.clear();
      EXPECT_TRUE(c.run(*w_, prompts_));
      EXPECT_FALSE(Asked());
    }
  }
}

// An imported item's texts are not this game's strings until saved: closing it asks as an edit
// does.
TEST_F(UnsavedTextsTest, AnImportNotSavedIsOfferedASave) {
  TempFolder packages;
  WriteFile(packages / "GEM.KPX", *BuildPackage(MakeItem({40, 41, 42, 43}),
                                                {"Gem", "Gem of Dawn", "", "Bright."}, "GEM.KPX"));
  Start();
  ASSERT_TRUE(WhileModal<ImportDialog>(
      [&] { Action(*w_, "MNUimport")->trigger(); },
      [&](ImportDialog& d) {
        ASSERT_EQ(d.folder_list()->SetPath(PathText(packages.path().string())),
                  FolderList::Move::kMoved);
        d.name_list()->item(0)->setSelected(true);
        d.action_button()->click();  // "Do You Want to save this Item now ?" answered No
      }));
  ASSERT_EQ(w_->item_name(), "GEM.itm");
  EXPECT_EQ(w_->windowTitle(), Title("GEM.itm*"));

  prompts_.shown.clear();
  prompts_.Script(Answer::kCancel);
  Action(*w_, "MNUclose")->trigger();
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Save Changes");
  EXPECT_EQ(Box(*w_, kNameIdentified)->Text(), "Gem of Dawn");

  prompts_.Script(Answer::kYes);
  Action(*w_, "MNUclose")->trigger();
  EXPECT_FALSE(Action(*w_, "MNUclose")->isEnabled());
  auto refs = ReadItemRefs(RealFileSystem(), (game_ / "Override" / "GEM.itm").string());
  ASSERT_TRUE(refs.ok());
  EXPECT_EQ(*refs, (ItemRefs{4, 5, 6, 7}));
}

// With texts not saved, Exit asks the save question alone: No quits without saving, and "Are you
// sure you want to quit ?" never follows; the title bar's close button is the same road.
TEST_F(UnsavedTextsTest, ExitAsksAboutTheTextsOnly) {
  Start();
  TypeAtEnd(Box(*w_, kNameUnidentified), " shard");
  prompts_.shown.clear();
  prompts_.Script(Answer::kNo);   // do not save
  prompts_.Script(Answer::kNo);   // were the quit question asked, it would keep the window
  EXPECT_TRUE(w_->close());
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Save Changes");
  EXPECT_FALSE(Saved());
  EXPECT_FALSE(w_->isVisible());
}

}  // namespace
}  // namespace varnelle
