/*
 * Tests the commands window that the main window opens without an owner. The document is looked
 * for in the working directory, then beside the program, then in the installed data folder. The
 * fixture moves the working directory into a temporary folder and restores it afterwards. Start
 * builds a main window whose program folder is program_/bin and clears the prompts shown while
 * loading. A second request reuses the open window without reading the file again. Closing the
 * window deletes it and returns focus to a still-open main window, and the window can outlive the
 * main window.
 */
#include "ui/commands_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/main_window.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::ScriptedPrompts;
using testing::MakeDialogue;
using testing::StatusPanel;
using testing::StatusText;
using testing::TempFolder;
using testing::WriteFile;

// A small rich-text document whose plain text, once its control words are removed, is
// "Commands\nC:CreateItem" (checked below).
constexpr char kGood[] =
    "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0{\\b Commands}\\par "
    "C:CreateItem\\par}";

// The program runs in a working directory of its own, with a game folder elsewhere.
class CommandsWindowTest : public ::testing::Test {
 protected:
  // The old directory is kept so that TearDown can return to it; the first place searched is then
  // work_, a temporary folder.
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(work_.path());
    WriteFile(game_ / "Dialog.tlk", MakeDialogue({"x"}));
  }
  // Each command window has no parent, so it survives the main window and must be deleted here,
  // before the working directory is restored.
  void TearDown() override {
    // Windows that outlive a test must not leak into the next one.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<CommandsWindow*>(w)) delete w;
    }
    std::filesystem::current_path(old_dir_);
  }

  // The program as installed in program_: program_/bin/varnelle.
  std::unique_ptr<MainWindow> Start() {
    // The program folder points at program_/bin, so "beside the program" means that folder and the
    // data folder is program_/share/varnelle.
    AppContext context = testing::TestContext(game_.prefix(), prompts_);
    context.program_folder = (program_ / "bin").string();
    auto window = std::make_unique<MainWindow>(std::move(context));
    window->LoadGame();
    // Prompts from loading the game are dropped, so each test counts only what the command showed.
    prompts_.shown.clear();
    return window;
  }

  // What the error box says when no folder holds the document.
  std::string NotFound() const {
    // The three folders appear in the order they are searched; the game folder is not one of them.
    return "Can't find Command.Rtf: looked for commands.rtf in " + work_.path().string() + ", " +
           (program_ / "bin").string() + " and " + (program_ / "share/varnelle").string() + ".";
  }

  // A window closed with WA_DeleteOnClose is deleted through a posted deferred delete; sending
  // those events here runs the deletion without an event loop.
  static void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Only visible windows are counted, so a window that is closed but not yet deleted does not
  // count.
  static int OpenCommandWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<CommandsWindow*>(w) && w->isVisible()) ++n;
    }
    return n;
  }

  std::filesystem::path old_dir_;
  TempFolder work_;
  TempFolder game_;
  TempFolder program_;
  ScriptedPrompts prompts_;
};

TEST_F(CommandsWindowTest, ShowsTheDocumentOfTheWorkingDirectory) {
  WriteFile(work_ / "commands.rtf", kGood);
  WriteFile(game_ / "commands.rtf", "{\\rtf1 Not this one}");
  auto main = Start();
  Action(*main, "MNUCommands")->trigger();

  CommandsWindow* list = main->commands_window();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(prompts_.shown.empty());
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->windowTitle(), "BG Commands List");
  // With no parent, the window is not destroyed along with the main window.
  EXPECT_EQ(list->parent(), nullptr);  // no owner: it outlives the main window
  EXPECT_FALSE(list->isModal());
  EXPECT_TRUE(list->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_TRUE(list->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(list->windowFlags() & Qt::WindowMaximizeButtonHint);

  EXPECT_EQ(list->text()->objectName(), "RtfDisplay");
  EXPECT_TRUE(list->text()->isReadOnly());
  EXPECT_EQ(list->text()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(list->text()->size(), QSize(Px(6825), Px(7215)));
  EXPECT_EQ(list->geometry().topLeft(), QPoint(Px(4785), Px(615)));
  // Its default size is its smallest; the text takes what the window gains.
  const QSize base = list->size();
  EXPECT_EQ(list->minimumSize(), base);
  list->resize(base + QSize(200, 150));
  QApplication::processEvents();
  EXPECT_EQ(list->text()->size(), QSize(Px(6825) + 200, Px(7215) + 150));
  list->resize(base / 2);
  EXPECT_EQ(list->size(), base);
  // Each \par ends a line, and the bold group keeps only its text.
  EXPECT_EQ(list->text()->toPlainText(), "Commands\nC:CreateItem");
  EXPECT_EQ(Action(*list, "MNUclose")->text(), "Close");
  EXPECT_EQ(Action(*list, "MNUclose")->objectName(), "MNUclose");
  EXPECT_TRUE(list->menuBar()->actions().contains(list->close_action()));
}

TEST_F(CommandsWindowTest, FoundBesideTheProgramOrInItsDataFolderWhereverItIsStarted) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // under program_, or work/ for work_
    QString shown;
  } cases[] = {
      {"the installed data folder", {{"share/varnelle/commands.rtf", "{\\rtf1 Installed}"}},
       "Installed"},
      {"beside the program, before the data folder",
       {{"share/varnelle/commands.rtf", "{\\rtf1 Installed}"},
        {"bin/Commands.rtf", "{\\rtf1 Beside}"}},
       "Beside"},
      {"the working directory first",
       {{"bin/commands.rtf", "{\\rtf1 Beside}"}, {"work/commands.rtf", "{\\rtf1 Here}"}},
       "Here"},
  };
  // Each case clears all three places first, so no file from an earlier case is found.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work_ / "commands.rtf");
    std::filesystem::remove_all(program_ / "bin");
    std::filesystem::remove_all(program_ / "share");
    for (const auto& [path, bytes] : c.files) {
      // The "work/" prefix routes a file to work_: substr(5) turns "work/commands.rtf" into
      // commands.rtf under work_. Every other path lies under program_. The file beside the
      // program is named Commands.rtf and is still found.
      const auto file = path.starts_with("work/") ? work_ / path.substr(5) : program_ / path;
      std::filesystem::create_directories(file.parent_path());
      WriteFile(file, bytes);
    }
    auto main = Start();
    Action(*main, "MNUCommands")->trigger();
    EXPECT_TRUE(prompts_.shown.empty()) << testing::AllShown(prompts_);
    ASSERT_NE(main->commands_window(), nullptr);
    EXPECT_EQ(main->commands_window()->text()->toPlainText(), c.shown);
    // Without this delete, the next trigger would reuse this window and show the old text.
    delete main->commands_window();
  }
}

// Each way the document can fail to load: the error box, then an empty window.
TEST_F(CommandsWindowTest, ADocumentThatCannotBeLoadedGivesTheErrorThenAnEmptyWindow) {
  struct Case {
    std::function<void(const TempFolder&, const TempFolder&)> setup;
    // When found is true, the message names the file that was found; when it is false, it is the
    // exact NotFound text.
    bool found;  // a file of that name is there, but it is no rich-text document
  } cases[] = {
      {[](const TempFolder&, const TempFolder&) {}, false},  // missing
      {[](const TempFolder& work, const TempFolder&) {
         WriteFile(work / "commands.rtf", "Commands, as plain text");
       },
       true},
      {[](const TempFolder& work, const TempFolder&) { WriteFile(work / "commands.rtf", ""); },
       true},
      {[](const TempFolder& work, const TempFolder&) {
         // remove_all at the top of the loop removes this folder as well as a file.
         std::filesystem::create_directory(work / "commands.rtf");  // a folder is no document
       },
       false},
      {[](const TempFolder&, const TempFolder& game) {
         // A document in the game folder alone counts as missing, because that folder is not
         // searched.
         WriteFile(game / "commands.rtf", "{\\rtf1 In the game folder}");
       },
       false},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    std::filesystem::remove_all(work_ / "commands.rtf");
    std::filesystem::remove_all(game_ / "commands.rtf");
    cases[k].setup(work_, game_);
    auto main = Start();
    Action(*main, "MNUCommands")->trigger();

    ASSERT_EQ(prompts_.shown.size(), 1u);
    if (cases[k].found) {
      // Why the file found is no document, naming it.
      EXPECT_TRUE(prompts_.shown[0].text.starts_with("Can't find Command.Rtf: "));
      EXPECT_NE(prompts_.shown[0].text.find("commands.rtf"), std::string::npos)
          << prompts_.shown[0].text;
    } else {
      EXPECT_EQ(prompts_.shown[0].text, NotFound());
    }
    EXPECT_EQ(prompts_.shown[0].title, "Error");
    EXPECT_EQ(prompts_.shown[0].buttons, Buttons::kOk);
    EXPECT_TRUE(prompts_.shown[0].beep);
    CommandsWindow* list = main->commands_window();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // After the error, the window still opens but holds an empty document.
    EXPECT_TRUE(list->text()->document()->isEmpty());
    delete list;
  }
}

TEST_F(CommandsWindowTest, ChosenTwiceShowsTheSameWindowWithoutReloading) {
  WriteFile(work_ / "commands.rtf", "{\\rtf1 First}");
  auto main = Start();
  Action(*main, "MNUCommands")->trigger();
  QPointer<CommandsWindow> first = main->commands_window();
  // Minimizing and then rewriting the file shows that the second trigger restores the same window
  // and keeps the first text.
  first->showMinimized();
  WriteFile(work_ / "commands.rtf", "{\\rtf1 Second}");

  Action(*main, "MNUCommands")->trigger();
  EXPECT_EQ(main->commands_window(), first.data());
  EXPECT_EQ(OpenCommandWindows(), 1);
  EXPECT_FALSE(first->isMinimized());
  EXPECT_EQ(first->text()->toPlainText(), "First");

  // Once closed, the next one is a new window that reads the document again.
  Action(*first, "MNUclose")->trigger();
  // Once the deferred delete runs, the QPointer is null and the main window no longer holds the
  // window.
  DeleteClosedWindows();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(main->commands_window(), nullptr);
  Action(*main, "MNUCommands")->trigger();
  ASSERT_NE(main->commands_window(), nullptr);
  EXPECT_EQ(main->commands_window()->text()->toPlainText(), "Second");
}

TEST_F(CommandsWindowTest, AMissingDocumentIsReportedOncePerWindow) {
  auto main = Start();
  Action(*main, "MNUCommands")->trigger();
  Action(*main, "MNUCommands")->trigger();
  // The second trigger reuses the open window, so the missing document is reported only once.
  EXPECT_EQ(prompts_.texts(), std::vector<std::string>{NotFound()});
  EXPECT_EQ(OpenCommandWindows(), 1);
}

// Runs in the application's event loop, as the program does: the loop ends only when the last
// window has closed.
TEST_F(CommandsWindowTest, StaysOpenWhenTheMainWindowClosesAndTheProgramEndsWithIt) {
  WriteFile(work_ / "commands.rtf", kGood);
  auto main = Start();
  QPointer<CommandsWindow> list;
  bool list_stayed = false;
  bool ended_early = false;
  // The timers are tied to guard, so any that have not fired are dropped when the test ends.
  QObject guard;
  QTimer::singleShot(0, &guard, [&] {
    main->show();
    Action(*main, "MNUCommands")->trigger();
    list = main->commands_window();
    // Yes answers a prompt the main window may show while closing.
    prompts_.Script(Answer::kYes);
    main->close();
    // Each nested zero-delay timer runs in a later pass of the loop, after the previous step's
    // close has taken effect.
    QTimer::singleShot(0, &guard, [&] {
      list_stayed = !list.isNull() && list->isVisible() && !main->isVisible();
      // The main window is gone for good before the list is closed.
      main.reset();
      QTimer::singleShot(0, &guard, [&] {
        ended_early = list.isNull();
        // Closing the last window ends exec with code 0. If the list was already gone, the
        // failsafe ends the loop instead.
        if (!ended_early) Action(*list, "MNUclose")->trigger();
      });
    });
  });
  // Should the program fail to end, the test fails instead of waiting for ever.
  QTimer failsafe;
  // After 30 seconds the loop is stopped with code 2, which fails the check on the exit code.
  failsafe.setSingleShot(true);
  QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  failsafe.start(30000);
  const int code = QApplication::exec();
  EXPECT_EQ(code, 0) << "the program did not end when its last window closed";
  EXPECT_TRUE(list_stayed);
  EXPECT_FALSE(ended_early);
  DeleteClosedWindows();
  EXPECT_TRUE(list.isNull());
}

TEST_F(CommandsWindowTest, CloseGivesTheMainWindowTheFocus) {
  WriteFile(work_ / "commands.rtf", kGood);
  auto main = Start();
  main->show();
  // The main window must be exposed before another window can be activated over it and before
  // focus can return to it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  Action(*main, "MNUCommands")->trigger();
  QPointer<CommandsWindow> list = main->commands_window();
  list->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(list));

  Action(*list, "MNUclose")->trigger();
  EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
  EXPECT_EQ(QApplication::activeWindow(), main.get());
  // Focus goes to the unidentified-name box of the main window.
  EXPECT_EQ(QApplication::focusWidget(), Box(*main, kNameUnidentified));
  DeleteClosedWindows();
  EXPECT_TRUE(list.isNull());
}

TEST_F(CommandsWindowTest, CloseAfterTheMainWindowClosedDoesNotBringItBack) {
  WriteFile(work_ / "commands.rtf", kGood);
  auto main = Start();
  main->show();
  Action(*main, "MNUCommands")->trigger();
  QPointer<CommandsWindow> list = main->commands_window();
  prompts_.Script(Answer::kYes);
  ASSERT_TRUE(main->close());

  // With the main window already closed, closing the list must not show it again.
  Action(*list, "MNUclose")->trigger();
  DeleteClosedWindows();
  EXPECT_TRUE(list.isNull());
  EXPECT_FALSE(main->isVisible());
}

TEST_F(CommandsWindowTest, TheTitleBarCloseDestroysTheWindow) {
  WriteFile(work_ / "commands.rtf", kGood);
  auto main = Start();
  Action(*main, "MNUCommands")->trigger();
  QPointer<CommandsWindow> list = main->commands_window();
  // close() is the path the title-bar button takes. It deletes the window just as the menu's Close
  // does.
  EXPECT_TRUE(list->close());
  DeleteClosedWindows();
  EXPECT_TRUE(list.isNull());
  EXPECT_EQ(main->commands_window(), nullptr);
}

}  // namespace
}  // namespace varnelle
