// Another program (a mod installer, the command line) appends strings to the game's table while
// the window is open: what the window shows, exports and saves after that comes from the table
// as it now is, never from the index of the table before.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <filesystem>

#include "items/item_refs.h"
#include "packages/package_file.h"
#include "strings/save.h"
#include "strings/string_index.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/export_dialog.h"
#include "ui/picker_widgets.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::ScriptedPrompts;
using testing::GameReads;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::StatusMessage;
using testing::TempFolder;
using testing::WriteFile;

const QString kReadAgain = QStringLiteral(
    "Dialog.tlk was changed by another program since Varnelle read it; it was read again.");

class ChangedTableTest : public ::testing::Test {
 protected:
  // A game of two items, RUBY.ITM on strings 0 to 3 and OPAL.ITM on 4 to 7, and the window
  // started on it with RUBY.ITM open.
  void SetUp() override {
    WriteFile(game_ / "Dialog.tlk",
              MakeDialogue({"Red stone", "Ruby of Ages", "A red stone.", "It glows.", "Pale stone",
                            "Opal of Dawn", "A milky stone.", "It shimmers."}));
    WriteFile(game_ / "RUBY.ITM", MakeItem({0, 1, 2, 3}));
    WriteFile(game_ / "OPAL.ITM", MakeItem({4, 5, 6, 7}));
    w_ = testing::StartMain(game_.prefix(), prompts_);
    w_->show();
    ASSERT_TRUE(Open("RUBY.ITM"));
  }

  bool Open(const std::string& item) { return w_->OpenItem((game_ / item).string(), item); }

  // What `varnelle-cli set` does from outside the window: the item's texts saved as four new
  // strings at the end of the table, the item pointed at them.
  void SetFromOutside(const std::string& item, const std::array<std::string, 4>& texts) {
    FileSystem& fs = RealFileSystem();
    auto index = BuildStringIndex(fs, (game_ / "Dialog.tlk").string());
    ASSERT_TRUE(index.ok()) << index.message();
    SaveOutcome outcome = SaveItemTexts(fs, DialogueTablesIn(fs, game_.prefix()),
                                        (game_ / item).string(), texts, *index);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.message();
  }

  QStringList Boxes() const {
    QStringList out;
    for (int k = 0; k < 4; ++k) out << Box(*w_, k)->Text();
    return out;
  }

  // The texts the game shows for `item` now.
  std::array<std::string, 4> GameShows(const std::string& item) {
    const std::vector<std::string> strings = GameReads(ReadFile(game_ / "Dialog.tlk"));
    auto refs = ReadItemRefs(RealFileSystem(), (game_ / item).string());
    EXPECT_TRUE(refs.ok()) << refs.message();
    std::array<std::string, 4> texts;
    for (size_t k = 0; refs.ok() && k < 4; ++k) {
      const auto ref = static_cast<size_t>((*refs)[k]);
      texts[k] = ref < strings.size() ? strings[ref] : "(none)";
    }
    return texts;
  }

  TempFolder game_;
  TempFolder packages_;
  ScriptedPrompts prompts_;
  std::unique_ptr<MainWindow> w_;
};

TEST_F(ChangedTableTest, AnItemOpenedAfterAnOutsideAppendShowsItsOwnTexts) {
  SetFromOutside("RUBY.ITM", {"Red stone", "Ruby of the Deep", "A red stone.", "It glows."});

  ASSERT_TRUE(Open("OPAL.ITM"));
  EXPECT_EQ(Boxes(), (QStringList{"Pale stone", "Opal of Dawn", "A milky stone.", "It shimmers."}));
  EXPECT_TRUE(prompts_.shown.empty()) << testing::AllShown(prompts_);
  EXPECT_EQ(w_->string_index().count(), 12);
  EXPECT_EQ(StatusMessage(*w_), kReadAgain);

  // Said once: the next item opened is shown without it, with what the other program saved.
  ASSERT_TRUE(Open("RUBY.ITM"));
  EXPECT_EQ(Boxes(), (QStringList{"Red stone", "Ruby of the Deep", "A red stone.", "It glows."}));
  EXPECT_EQ(StatusMessage(*w_), QString());
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(ChangedTableTest, ExportAfterAnOutsideAppendPacksTheTextsTheTableNowHolds) {
  ASSERT_TRUE(Open("OPAL.ITM"));
  testing::TypeAtEnd(Box(*w_, kDescUnidentified), QStringLiteral(" Cut."));  // the user's edit
  SetFromOutside("OPAL.ITM", {"Pale stone", "Opal of Dusk", "A milky stone.", "It shimmers."});

  EXPECT_TRUE(testing::WhileModal<ExportDialog>(
      [&] { Action(*w_, "MNUexport")->trigger(); },
      [&](ExportDialog& d) {
        ASSERT_EQ(d.folder_list()->SetPath(PathText(packages_.path().string())),
                  FolderList::Move::kMoved);
        d.action_button()->click();
      }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The item as the other program left it, its new name from the table, and the user's edit.
  auto package = ReadPackage(RealFileSystem(), (packages_ / "OPAL.KPX").string());
  ASSERT_TRUE(package.ok()) << package.message();
  EXPECT_EQ(package->item, ReadFile(game_ / "OPAL.ITM"));
  EXPECT_EQ(package->texts,
            (PackageTexts{"Pale stone", "Opal of Dusk", "A milky stone. Cut.", "It shimmers."}));
  EXPECT_EQ(Boxes(),
            (QStringList{"Pale stone", "Opal of Dusk", "A milky stone. Cut.", "It shimmers."}));
  ASSERT_EQ(prompts_.shown.size(), 1u) << testing::AllShown(prompts_);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  EXPECT_TRUE(StatusMessage(*w_).startsWith(kReadAgain + QStringLiteral(" Package written: ")))
      << StatusMessage(*w_).toStdString();
}

TEST_F(ChangedTableTest, SaveAfterAnOutsideAppendAddsAfterWhatTheOtherProgramAdded) {
  testing::TypeAtEnd(Box(*w_, kNameIdentified), QStringLiteral(" and Kings"));
  SetFromOutside("OPAL.ITM", {"Pale stone", "Opal of Dusk", "A milky stone.", "It shimmers."});

  Action(*w_, "MNUsave")->trigger();

  ASSERT_EQ(prompts_.shown.size(), 1u) << testing::AllShown(prompts_);
  EXPECT_EQ(prompts_.shown[0].text, "              Done !");
  EXPECT_EQ(
      StatusMessage(*w_),
      kReadAgain + QStringLiteral(" Strings 12 to 15 added to Dialog.tlk; the previous file is "
                                  "dialog.bak"));
  EXPECT_EQ(GameShows("RUBY.ITM"),
            (std::array<std::string, 4>{"Red stone", "Ruby of Ages and Kings", "A red stone.",
                                        "It glows."}));
  EXPECT_EQ(GameShows("OPAL.ITM"), (std::array<std::string, 4>{"Pale stone", "Opal of Dusk",
                                                               "A milky stone.", "It shimmers."}));
  EXPECT_EQ(GameReads(ReadFile(game_ / "Dialog.tlk")).size(), 16u);
  EXPECT_EQ(w_->string_index().count(), 16);
  EXPECT_FALSE(w_->HasUnsavedTexts());

  // The window's own save is no change by another program: the next item opens without a word.
  ASSERT_TRUE(Open("OPAL.ITM"));
  EXPECT_EQ(StatusMessage(*w_), QString());
  EXPECT_EQ(Boxes(), (QStringList{"Pale stone", "Opal of Dusk", "A milky stone.", "It shimmers."}));
}

// The other program saved the very item open: the window asks before it saves over that, and
// on Yes the texts the user left alone are saved as the other program left them, the user's
// edit as typed.
TEST_F(ChangedTableTest, SaveKeepsWhatAnotherProgramSavedOfTheSameItemWhereTheUserTypedNothing) {
  testing::TypeAtEnd(Box(*w_, kDescIdentified), QStringLiteral(" In the dark."));
  SetFromOutside("RUBY.ITM", {"Red stone", "Ruby of the Deep", "A red stone.", "It glows."});

  prompts_.Script(Answer::kYes);
  Action(*w_, "MNUsave")->trigger();

  ASSERT_EQ(prompts_.shown.size(), 2u) << testing::AllShown(prompts_);
  EXPECT_EQ(prompts_.shown[0].title, "Item Changed");
  EXPECT_EQ(prompts_.shown[1].text, "              Done !");
  EXPECT_EQ(GameShows("RUBY.ITM"),
            (std::array<std::string, 4>{"Red stone", "Ruby of the Deep", "A red stone.",
                                        "It glows. In the dark."}));
  EXPECT_EQ(Boxes(), (QStringList{"Red stone", "Ruby of the Deep", "A red stone.",
                                  "It glows. In the dark."}));
}

}  // namespace
}  // namespace varnelle
