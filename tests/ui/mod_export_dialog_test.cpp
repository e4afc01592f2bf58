/*
 * Tests the mod export dialog through a main window started on a temporary game folder, with
 * scripted answers standing in for the prompts. The fixture writes a four-string dialogue table
 * and one item that refers to those strings, and Start opens that item. ExportAs drives the dialog
 * inside WhileModal: it fills in the folder and the mod name, presses Export, and then runs an
 * optional check while the dialog may still be up. The tests cover the starting folder it shares
 * with package export, the menu entry, name checks, confirming a replace, failures, language
 * choice and exporting several items.
 */
#include "ui/mod_export_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "support/archive_fixtures.h"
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
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::StatusMessage;
using testing::TempFolder;
using testing::WhileModal;
using testing::WriteFile;

class ModExportDialogTest : public ::testing::Test {
 protected:
  // Item refs 0 to 3 pick the four strings in order, so the setup.tra lines @1 to @4 come out as
  // Sword, Sunblade, A blade. and Forged.
  ModExportDialogTest() {
    WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "Sunblade", "A blade.", "Forged."}));
    WriteFile(game_ / "ITEM1.ITM", item_);
  }
  // EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT macros only compile in
  // functions returning void; a failed open is recorded and the window is still returned.
  std::unique_ptr<MainWindow> Start() {
    auto w = testing::StartMain(game_.prefix(), prompts_);
    w->show();
    EXPECT_TRUE(w->OpenItem((game_ / "ITEM1.ITM").string(), "ITEM1.ITM"));
    return w;
  }
  // Runs the command and, in its dialog, names the folder and the mod and presses Export.
  bool ExportAs(MainWindow& w, const std::string& name,
                const std::function<void(ModExportDialog&)>& then = {}) {
    // WhileModal's result tells whether the dialog appeared; `then` runs after the click, so a
    // caller can check whether the dialog closed or stayed.
    return WhileModal<ModExportDialog>([&] { Action(w, "MNUexportmod")->trigger(); },
                                       [&](ModExportDialog& d) {
                                         d.folder_box()->setText(PathText(mods_.path().string()));
                                         d.name_box()->setText(QString::fromStdString(name));
                                         d.export_button()->click();
                                         if (then) then(d);
                                       });
  }

  // Kept so the exported copy can be compared byte for byte with what the game folder holds.
  const std::string item_ = MakeItem({0, 1, 2, 3});
  TempFolder game_;
  TempFolder mods_;
  ScriptedPrompts prompts_;
};

// Both exports start in the folder the last export, of either kind, went to: the first one in
// the game folder, and so does one after the folder last used went away.
TEST_F(ModExportDialogTest, ExportsStartInTheFolderOfTheLastExport) {
  auto w = Start();
  // Opens the package export dialog only to read the folder it starts in, then leaves without
  // exporting.
  auto package_start = [&] {
    QString at;
    EXPECT_TRUE(WhileModal<ExportDialog>([&] { Action(*w, "MNUexport")->trigger(); },
                                         [&](ExportDialog& d) { at = d.ChosenFolder(); }));
    // Runs pending deferred deletions, so a dialog deleted with deleteLater is gone before the
    // next step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return at;
  };
  auto mod_start = [&] {
    QString at;
    EXPECT_TRUE(WhileModal<ModExportDialog>(
        [&] { Action(*w, "MNUexportmod")->trigger(); },
        [&](ModExportDialog& d) { at = QDir::cleanPath(d.folder_box()->text()); }));
    return at;
  };
  const QString game = PathText(game_.path().string());
  // With no export yet, both dialogs start in the game folder.
  EXPECT_EQ(package_start(), game);
  EXPECT_EQ(mod_start(), game);

  const auto packages = mods_ / "packages";
  std::filesystem::create_directory(packages);
  EXPECT_TRUE(WhileModal<ExportDialog>([&] { Action(*w, "MNUexport")->trigger(); },
                                       [&](ExportDialog& d) {
                                         d.folder_list()->SetPath(PathText(packages.string()));
                                         d.action_button()->click();
                                       }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A package export to the new folder makes that folder the start of both kinds of export.
  ASSERT_TRUE(std::filesystem::exists(packages / "ITEM1.KPX"));
  EXPECT_EQ(package_start(), PathText(packages.string()));
  EXPECT_EQ(mod_start(), PathText(packages.string()));

  // A mod written as mods_/ring_mod moves the start to mods_, the folder chosen in the dialog, not
  // the mod's own folder.
  ASSERT_TRUE(ExportAs(*w, "ring_mod"));
  ASSERT_TRUE(std::filesystem::exists(mods_ / "ring_mod"));
  EXPECT_EQ(package_start(), PathText(mods_.path().string()));
  EXPECT_EQ(mod_start(), PathText(mods_.path().string()));

  // The folder last used goes away.
  const auto later = mods_ / "later";
  std::filesystem::create_directory(later);
  EXPECT_TRUE(WhileModal<ExportDialog>([&] { Action(*w, "MNUexport")->trigger(); },
                                       [&](ExportDialog& d) {
                                         d.folder_list()->SetPath(PathText(later.string()));
                                         d.action_button()->click();
                                       }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(std::filesystem::exists(later / "ITEM1.KPX"));
  // Once the folder last used is gone, both dialogs fall back to the game folder.
  std::filesystem::remove_all(later);
  EXPECT_EQ(package_start(), game);
  EXPECT_EQ(mod_start(), game);
}

TEST_F(ModExportDialogTest, MenuEntryBesideExportWithItsOwnAltKey) {
  auto w = testing::StartMain(game_.prefix(), prompts_);
  QAction* entry = Action(*w, "MNUexportmod");
  // The ampersand before d makes Alt+D reach the command.
  EXPECT_EQ(entry->text(), "Export as Mo&d...");
  auto* file = w->menuBar()->findChild<QMenu*>(QStringLiteral("MNUfile"));
  ASSERT_NE(file, nullptr);
  const QList<QAction*> actions = file->actions();
  const qsizetype at = actions.indexOf(Action(*w, "MNUexport"));
  // indexOf gives -1 when the export command is missing; the assert stops the at + 1 lookup from
  // silently reading entry 0.
  ASSERT_GE(at, 0);
  EXPECT_EQ(actions.value(at + 1), entry);
  // No other command of the menu is reached by the same letter.
  for (QAction* other : actions) {
    if (other == entry || other->isSeparator()) continue;
    // Case-insensitive, so "&d" in another command's text is caught too.
    EXPECT_FALSE(other->text().contains(QStringLiteral("&D"), Qt::CaseInsensitive))
        << other->text().toStdString();
  }
  EXPECT_FALSE(entry->isEnabled());  // no item open
  ASSERT_TRUE(w->OpenItem((game_ / "ITEM1.ITM").string(), "ITEM1.ITM"));
  EXPECT_TRUE(entry->isEnabled());
}

TEST_F(ModExportDialogTest, NameIsCheckedAsTypedAndTheModIsWritten) {
  auto w = Start();
  Box(*w, kDescIdentified)->SetText(QStringLiteral("Forged ~anew~."));
  EXPECT_TRUE(WhileModal<ModExportDialog>(
      [&] { Action(*w, "MNUexportmod")->trigger(); },
      [&](ModExportDialog& d) {
        // The proposed name is the open file's base name in lower case: ITEM1.ITM gives item1.
        EXPECT_EQ(d.name_box()->text(), "item1");
        EXPECT_TRUE(d.export_button()->isEnabled());
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LblModContents"))->text(),
                  "ITEM1.ITM, with its texts in English");
        EXPECT_TRUE(testing::UnnamedControls(d).isEmpty()) << testing::UnnamedControls(d).join(
            QStringLiteral(", ")).toStdString();
        // keyClicks appends, so the box reads "item1 x", and the space is refused.
        QTest::keyClicks(d.name_box(), QStringLiteral(" x"));
        EXPECT_FALSE(d.export_button()->isEnabled());
        EXPECT_THAT(d.name_problem()->text().toStdString(), HasSubstr("may hold only letters"));
        // Letters alone are not enough: "nul" is refused as well.
        d.name_box()->setText(QStringLiteral("nul"));
        EXPECT_FALSE(d.export_button()->isEnabled());
        d.name_box()->setText(QStringLiteral("sunblade"));
        EXPECT_TRUE(d.name_problem()->text().isEmpty());
        // An empty folder also keeps Export disabled, even with a valid name.
        d.folder_box()->setText(QString());
        EXPECT_FALSE(d.export_button()->isEnabled());
        d.folder_box()->setText(PathText(mods_.path().string()));
        d.export_button()->click();
        EXPECT_FALSE(d.isVisible());
      }));
  // A successful export shows only the completion notice, with no question first.
  ASSERT_EQ(prompts_.shown.size(), 1u) << testing::AllShown(prompts_);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  EXPECT_EQ(ReadFile(mods_ / "sunblade/ITEM1.ITM"), item_);
  // The texts as the boxes hold them, not yet saved.
  EXPECT_EQ(ReadFile(mods_ / "sunblade/tra/english/setup.tra"),
            "@1 = ~Sword~\n@2 = ~Sunblade~\n@3 = ~A blade.~\n@4 = \"Forged ~anew~.\"\n");
  // Left empty, the author is written as unknown.
  EXPECT_THAT(ReadFile(mods_ / "sunblade/sunblade.tp2"), HasSubstr("AUTHOR ~unknown~"));
  EXPECT_THAT(StatusMessage(*w).toStdString(), HasSubstr("Mod written: "));
  EXPECT_THAT(StatusMessage(*w).toStdString(), HasSubstr("sunblade"));
}

TEST_F(ModExportDialogTest, ExistingModIsReplacedOnlyAfterYes) {
  auto w = Start();
  ASSERT_TRUE(ExportAs(*w, "item1"));
  Box(*w, kNameIdentified)->SetText(QStringLiteral("Sunblade +1"));
  // Holds the first export's texts, to show that answering No leaves them unchanged.
  const std::string first = ReadFile(mods_ / "item1/tra/english/setup.tra");

  // No comes first, so the No round sees the mod exactly as the first export wrote it.
  for (Answer answer : {Answer::kNo, Answer::kYes}) {
    SCOPED_TRACE(answer == Answer::kYes ? "Yes" : "No");
    prompts_.shown.clear();
    // Queues the answer the next prompt will get.
    prompts_.Script(answer);
    EXPECT_TRUE(ExportAs(*w, "item1", [&](ModExportDialog& d) {
      // On No the dialog stays, to pick another folder or name.
      EXPECT_EQ(d.isVisible(), answer == Answer::kNo);
    }));
    // The editor's question, shown and answered.
    ASSERT_FALSE(prompts_.shown.empty());
    EXPECT_EQ(prompts_.shown[0].title, "Export as Mod");
    EXPECT_EQ(prompts_.shown[0].buttons, Buttons::kYesNo);
    const std::string tra = ReadFile(mods_ / "item1/tra/english/setup.tra");
    if (answer == Answer::kNo) {
      // On No, only the question was shown and no completion notice followed.
      EXPECT_EQ(prompts_.shown.size(), 1u);
      EXPECT_EQ(tra, first);
    } else {
      EXPECT_THAT(tra, HasSubstr("@2 = ~Sunblade +1~"));
      EXPECT_EQ(prompts_.shown.at(1).title, "End Of Process");
    }
  }
  // A replace rewrites item1 in place; no second mod folder appears.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mods_.path()), {}), 1);
}

TEST_F(ModExportDialogTest, FailureIsReportedAndTheDialogStays) {
  auto w = Start();
  const std::string missing = (mods_ / "missing").string();
  EXPECT_TRUE(WhileModal<ModExportDialog>([&] { Action(*w, "MNUexportmod")->trigger(); },
                                          [&](ModExportDialog& d) {
                                            // The folder does not exist, so writing fails; the
                                            // error names the folder and nothing is left in mods_.
                                            d.folder_box()->setText(PathText(missing));
                                            d.export_button()->click();
                                            // To pick another folder.
                                            EXPECT_TRUE(d.isVisible());
                                          }));
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr(missing));
  EXPECT_TRUE(std::filesystem::is_empty(mods_.path()));
  EXPECT_TRUE(Action(*w, "MNUexportmod")->isEnabled());

  // An item file gone since it was opened is reported before the dialog opens.
  prompts_.shown.clear();
  // The open item file is removed, so the command reports it and WhileModal returns false because
  // the dialog never opens.
  std::filesystem::remove(game_ / "ITEM1.ITM");
  EXPECT_FALSE(WhileModal<ModExportDialog>([&] { Action(*w, "MNUexportmod")->trigger(); },
                                           [](ModExportDialog&) {}));
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr("Could not open ITEM1.ITM"));
}

// An Enhanced Edition: the language in use first, then every other whose texts differ.
TEST(ModExportEnhancedEditionTest, OffersEveryLanguageWhoseTextsDiffer) {
  ScriptedPrompts prompts_;
  TempFolder game;
  TempFolder mods;
  for (const char* locale : {"de_DE", "en_US", "fr_FR"}) {
    std::filesystem::create_directories(game / "lang" / locale);
  }
  // English and German hold the same texts, French differs, so only English and French are
  // offered.
  WriteFile(game / "lang/en_US/dialog.tlk", MakeDialogue({"Ring", "Ring of Fire", "", "Hot."}));
  WriteFile(game / "lang/de_DE/dialog.tlk", MakeDialogue({"Ring", "Ring of Fire", "", "Hot."}));
  WriteFile(game / "lang/fr_FR/dialog.tlk", MakeDialogue({"Anneau", "Anneau de feu", "", "Chaud."}));
  // Names the language in use, which is listed first.
  WriteFile(game / "weidu.conf", "lang_dir = en_us\n");
  WriteFile(game / "chitin.key", testing::MakeResourceKey({}, {}));
  std::filesystem::create_directory(game / "override");
  WriteFile(game / "override/RING1.ITM", MakeItem({0, 1, 2, 3}));
  auto w = testing::StartMain(game.prefix(), prompts_);
  w->show();
  ASSERT_TRUE(w->OpenItem((game / "override/RING1.ITM").string(), "RING1.ITM"));
  // The empty unidentified description is found missing in both languages: Export Anyway.
  prompts_.Script(Answer::kYes);
  EXPECT_TRUE(WhileModal<ModExportDialog>(
      [&] { Action(*w, "MNUexportmod")->trigger(); },
      [&](ModExportDialog& d) {
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LblModContents"))->text(),
                  "RING1.ITM, with its texts in English, French");
        d.folder_box()->setText(PathText(mods.path().string()));
        d.export_button()->click();
      }));
  ASSERT_FALSE(prompts_.shown.empty());
  EXPECT_EQ(prompts_.shown[0].yes_caption, "Export Anyway");
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr("RING1.ITM in French, unidentified description"));
  // The empty unidentified description is still written, as ~~.
  EXPECT_EQ(ReadFile(mods / "ring1/tra/french/setup.tra"),
            "@1 = ~Anneau~\n@2 = ~Anneau de feu~\n@3 = ~~\n@4 = ~Chaud.~\n");
  EXPECT_TRUE(std::filesystem::exists(mods / "ring1/tra/english/setup.tra"));
  // German is left out because its texts are the same as English.
  EXPECT_FALSE(std::filesystem::exists(mods / "ring1/tra/german"));
}

// Two items ticked, one found through the Find box, make one mod named as typed, with the author
// typed; the check box of the items changed narrows the list to those the history names (none in
// a game never saved).
TEST_F(ModExportDialogTest, TwoItemsTickedAreExportedAsOneMod) {
  WriteFile(game_ / "chitin.key", testing::MakeResourceKey({}, {}));
  std::filesystem::create_directory(game_ / "override");
  // Two more items in override, so the list holds three.
  WriteFile(game_ / "override" / "GEM02.ITM", MakeItem({0, 1, 2, 3}));
  WriteFile(game_ / "override" / "GEM03.ITM", MakeItem({0, 1, 2, 3}));
  auto w = Start();
  EXPECT_TRUE(WhileModal<ModExportDialog>(
      [&] { Action(*w, "MNUexportmod")->trigger(); },
      [&](ModExportDialog& d) {
        QTreeWidget* list = d.item_list();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "ITEM1");
        // The open item comes first and is already ticked.
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_TRUE(testing::UnnamedControls(d).isEmpty()) << testing::UnnamedControls(d).join(
            QStringLiteral(", ")).toStdString();
        // The game was never saved, so the history names no item: every row is hidden, the open
        // item is unticked and Export is disabled.
        d.changed_box()->setChecked(true);
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
        EXPECT_TRUE(list->topLevelItem(1)->isHidden());
        EXPECT_FALSE(d.export_button()->isEnabled());
        d.changed_box()->setChecked(false);
        // Unticking the box shows the rows again but does not restore the tick, so it is set by
        // hand.
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);

        QTest::keyClicks(d.filter(), QStringLiteral("gem03"));
        QTreeWidgetItem* gem03 = nullptr;
        // After filtering for gem03 only one row is left visible; the loop keeps the last visible
        // row it finds.
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
          if (!list->topLevelItem(row)->isHidden()) gem03 = list->topLevelItem(row);
        }
        ASSERT_NE(gem03, nullptr);
        EXPECT_EQ(gem03->text(0), "GEM03");
        gem03->setCheckState(0, Qt::Checked);
        d.folder_box()->setText(PathText(mods_.path().string()));
        // The name must be typed when more than one item is ticked, so clearing it disables
        // Export.
        d.name_box()->clear();
        EXPECT_FALSE(d.export_button()->isEnabled());  // two items need a name
        EXPECT_THAT(d.name_problem()->text().toStdString(), HasSubstr("more than one item"));
        QTest::keyClicks(d.name_box(), QStringLiteral("pair"));
        d.author_box()->setText(QStringLiteral("Ann"));
        d.export_button()->click();
        EXPECT_FALSE(d.isVisible());
      }));
  // The .tp2 takes the mod's name and lists only the ticked items.
  const std::string tp2 = ReadFile(mods_ / "pair" / "pair.tp2");
  EXPECT_THAT(tp2, HasSubstr("ITEM1.ITM"));
  EXPECT_THAT(tp2, HasSubstr("GEM03.ITM"));
  EXPECT_THAT(tp2, ::testing::Not(HasSubstr("GEM02.ITM")));
  EXPECT_THAT(tp2, HasSubstr("AUTHOR ~Ann~"));
  // The author is remembered for the next mod.
  EXPECT_TRUE(WhileModal<ModExportDialog>([&] { Action(*w, "MNUexportmod")->trigger(); },
                                          [&](ModExportDialog& d) {
                                            EXPECT_EQ(d.author_box()->text(), "Ann");
                                          }));
}

}  // namespace
}  // namespace varnelle
