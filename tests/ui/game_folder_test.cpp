// Choosing the game: the order the start-up follows, the Game Folder dialog and what it
// remembers, and the Enhanced Editions' UTF-8 texts and language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QTreeWidgetItemIterator>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <filesystem>

#include "platform/bytes.h"
#include "strings/string_index.h"
#include "support/archive_fixtures.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/game_folder_dialog.h"
#include "ui/picker_widgets.h"
#include "ui/preferences.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::Action;
using testing::Box;
using testing::Child;
using testing::ScriptedPrompts;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WhileModal;
using testing::WriteFile;

// An original game: Dialog.tlk, chitin.key, an item in Override.
void MakeOriginalGame(const TempFolder& game, const std::vector<std::string>& strings) {
  WriteFile(game / "Dialog.tlk", MakeDialogue(strings));
  WriteFile(game / "chitin.key", testing::MakeResourceKey({}, {}));
  stdfs::create_directory(game / "Override");
  WriteFile(game / "Override/RUBY.ITM", MakeItem({0, 1, 2, 3}));
}

// An Enhanced Edition: UTF-8 tables for two languages, each with its female table; weidu.conf
// names the language in use.
void MakeEnhancedEdition(const TempFolder& game) {
  for (const char* lang : {"en_US", "fr_FR"}) {
    stdfs::create_directories(game / "lang" / lang);
    const bool french = std::string(lang) == "fr_FR";
    const std::vector<std::string> strings = {
        french ? "Anneau" : "Ring", french ? "Anneau du Caf\u00E9" : "Ring of the Caf\u00E9",
        "\u0106iri\u0107", "Worn by <CHARNAME>."};
    WriteFile(game / "lang" / lang / "dialog.tlk", MakeDialogue(strings));
    WriteFile(game / "lang" / lang / "dialogF.tlk", MakeDialogue(strings));
  }
  WriteFile(game / "weidu.conf", "lang_dir = en_us\n");
  WriteFile(game / "engine.lua", "engine_name = \"Test Edition\"\n");
  WriteFile(game / "chitin.key", testing::MakeResourceKey({}, {}));
  stdfs::create_directory(game / "override");
  WriteFile(game / "override/RING.ITM", MakeItem({0, 1, 2, 3}));
}

class GameFolderTest : public ::testing::Test {
 protected:
  std::unique_ptr<MainWindow> Start(AppContext context) {
    auto w = std::make_unique<MainWindow>(std::move(context));
    w->LoadGame();
    return w;
  }
  // An original game registered and in use; an Enhanced Edition found on this machine.
  AppContext TwoGames() {
    MakeOriginalGame(registered_, {"Registered"});
    MakeEnhancedEdition(chosen_);
    AppContext context = testing::TestContext(registered_.prefix(), prompts_);
    context.editor.find_installed_games = [&](FileSystem&) {
      return std::vector<FoundGame>{
          {chosen_.path().string(), "Test Edition", InstallSource::kSteam, true}};
    };
    return context;
  }
  TempFolder registered_;
  TempFolder chosen_;
  ScriptedPrompts prompts_;
};

// The command line's folder, then the one chosen last time, then the registered one.
TEST_F(GameFolderTest, StartUpFollowsTheOrderOfTheFourSources) {
  MakeOriginalGame(registered_, {"Registered"});
  MakeOriginalGame(chosen_, {"Chosen"});
  TempFolder asked;
  MakeOriginalGame(asked, {"Asked"});
  auto preferences = testing::FreshPreferences();
  auto context = [&] {
    AppContext c = testing::TestContext(registered_.prefix(), prompts_);
    c.preferences = preferences;
    return c;
  };
  EXPECT_EQ(Start(context())->game_folder(), registered_.prefix());
  preferences->Remember({chosen_.path().string(), "", ""});
  EXPECT_EQ(Start(context())->game_folder(), chosen_.prefix());
  AppContext with_command_line = context();
  with_command_line.editor.command_line_game = asked.path().string();
  auto w = Start(with_command_line);
  EXPECT_EQ(w->game_folder(), asked.prefix());
  EXPECT_EQ(w->windowTitle(), "Varnelle - " + QString::fromStdString(asked.path().filename()));
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(GameFolderTest, AFolderOnTheCommandLineThatHoldsNoGameIsSaidAndNoGameIsUsed) {
  MakeOriginalGame(registered_, {"Registered"});
  AppContext context = testing::TestContext(registered_.prefix(), prompts_);
  context.editor.command_line_game = chosen_.path().string();  // empty: no chitin.key, no table
  auto w = Start(context);
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr(chosen_.path().string()));
  EXPECT_EQ(w->windowTitle(), "Varnelle");
  EXPECT_EQ(w->string_index().count(), 0);
  EXPECT_EQ(testing::StatusMessage(*w), "No game is in use: choose one with File > Game Folder...");
}

// The dialog's choice becomes the game in use, and the next start begins with it, its
// language and its encoding.
TEST_F(GameFolderTest, TheChoiceIsUsedAndRememberedWithItsLanguage) {
  AppContext context = TwoGames();
  auto w = Start(context);
  ASSERT_TRUE(WhileModal<GameFolderDialog>(
      [&] { Action(*w, "MNUgame")->trigger(); },
      [&](GameFolderDialog& d) {
        ASSERT_EQ(d.games_found()->count(), 1);
        EXPECT_THAT(d.games_found()->item(0)->text().toStdString(), HasSubstr("Test Edition"));
        d.games_found()->setCurrentRow(0);
        emit d.games_found()->itemClicked(d.games_found()->item(0));
        EXPECT_EQ(PathBytes(d.folder_list()->path()), chosen_.path().string());
        ASSERT_TRUE(d.language()->isEnabled());
        d.language()->setCurrentIndex(d.language()->findData(QStringLiteral("fr_FR")));
        d.use_button()->click();
      }));
  EXPECT_EQ(w->windowTitle(), "Varnelle - Test Edition (fr_FR)");
  EXPECT_EQ(w->game_layout().locale, "fr_FR");
  ASSERT_TRUE(w->OpenItem((chosen_ / "override/RING.ITM").string(), "RING.ITM"));
  EXPECT_EQ(Box(*w, kNameIdentified)->Text(), QString::fromUtf8("Anneau du Caf\u00E9"));

  auto again = Start(context);  // the same settings: a restart
  EXPECT_EQ(again->game_folder(), chosen_.prefix());
  EXPECT_EQ(again->game_layout().locale, "fr_FR");
  EXPECT_TRUE(prompts_.shown.empty()) << testing::AllShown(prompts_);
}

// The Language menu lists the game's languages, the one in use checked and named in the title.
// Switching asks first about texts not saved (Cancel keeps everything), then shows the open item
// in the new language; the Game Folder dialog and the next start keep the choice.
TEST_F(GameFolderTest, TheLanguageMenuSwitchesTheLanguageShownAndEdited) {
  MakeOriginalGame(registered_, {"Registered"});
  MakeEnhancedEdition(chosen_);
  EXPECT_FALSE(Child<QMenu>(*Start(testing::TestContext(registered_.prefix(), prompts_)), "MNUlanguage")
                   ->isEnabled());

  AppContext context = testing::TestContext(chosen_.prefix(), prompts_);
  auto w = Start(context);
  auto* menu = Child<QMenu>(*w, "MNUlanguage");
  EXPECT_EQ(menu->title(), "&Language");
  EXPECT_TRUE(menu->isEnabled());
  auto language = [&](const QString& caption) -> QAction* {
    for (QAction* a : menu->actions()) {
      if (a->text() == caption) return a;
    }
    ADD_FAILURE() << "no " << caption.toStdString();
    return nullptr;
  };
  auto checked = [&] {
    QStringList out;
    for (QAction* a : menu->actions()) {
      if (a->isChecked()) out << a->text();
    }
    return out;
  };
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  const QString french = QString::fromUtf8("&Fran\u00E7ais (fr_FR)");
  EXPECT_EQ(captions, (QStringList{"The &game's own (en_US)", french, "", "&All Languages..."}));
  EXPECT_EQ(checked(), QStringList{"The &game's own (en_US)"});
  EXPECT_EQ(w->windowTitle(), "Varnelle - Test Edition (en_US)");
  ASSERT_TRUE(w->OpenItem((chosen_ / "override/RING.ITM").string(), "RING.ITM"));
  testing::TypeAtEnd(Box(*w, kDescIdentified), QStringLiteral(" Edited."));

  prompts_.Script(Answer::kCancel);
  language(french)->trigger();
  ASSERT_EQ(prompts_.shown.size(), 1u) << testing::AllShown(prompts_);
  EXPECT_EQ(prompts_.shown[0].title, "Save Changes");
  EXPECT_EQ(w->game_layout().locale, "en_US");
  EXPECT_EQ(Box(*w, kDescIdentified)->Text(), "Worn by <CHARNAME>. Edited.");
  EXPECT_EQ(checked(), QStringList{"The &game's own (en_US)"});

  prompts_.Script(Answer::kNo);
  language(french)->trigger();
  EXPECT_EQ(prompts_.shown.size(), 2u);
  EXPECT_EQ(w->game_layout().locale, "fr_FR");
  EXPECT_EQ(w->item_name(), "RING.ITM");
  EXPECT_EQ(Box(*w, kNameIdentified)->Text(), QString::fromUtf8("Anneau du Caf\u00E9"));
  EXPECT_EQ(Box(*w, kDescIdentified)->Text(), "Worn by <CHARNAME>.");
  EXPECT_FALSE(w->HasUnsavedTexts());
  EXPECT_EQ(w->windowTitle(), "Varnelle - Test Edition (fr_FR) - RING.ITM");
  EXPECT_EQ(checked(), QStringList{french});

  ASSERT_TRUE(WhileModal<GameFolderDialog>(
      [&] { Action(*w, "MNUgame")->trigger(); },
      [&](GameFolderDialog& d) {
        EXPECT_EQ(d.language()->currentData().toString(), "fr_FR");
      }));
  EXPECT_EQ(Start(context)->game_layout().locale, "fr_FR");
  EXPECT_EQ(prompts_.shown.size(), 2u) << testing::AllShown(prompts_);
}

// Language > All Languages...: the editor's table drawn, each language by its own name against
// the item's four texts; it follows a save, and Enter on a row switches the language.
TEST_F(GameFolderTest, AllLanguagesShowsTheItemInEveryLanguageAndSwitchesOnEnter) {
  MakeOriginalGame(registered_, {"Registered"});
  MakeEnhancedEdition(chosen_);
  EXPECT_FALSE(Action(*Start(testing::TestContext(registered_.prefix(), prompts_)),
                      "MNUalllanguages")
                   ->isEnabled());
  auto w = Start(testing::TestContext(chosen_.prefix(), prompts_));
  QAction* all = Action(*w, "MNUalllanguages");
  EXPECT_FALSE(all->isEnabled());  // no item open
  ASSERT_TRUE(w->OpenItem((chosen_ / "override/RING.ITM").string(), "RING.ITM"));
  ASSERT_TRUE(all->isEnabled());
  all->trigger();
  auto* dialog = w->findChild<QDialog*>(QStringLiteral("frmAllLanguages"));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "All Languages - RING.ITM");
  EXPECT_EQ(testing::UnnamedControls(*dialog), QStringList{});
  auto* table = Child<QTableWidget>(*dialog, "tblAllLanguages");
  auto cell = [&](int row, int column) {
    return table->item(row, column) ? table->item(row, column)->text() : QString();
  };
  const QString french = QString::fromUtf8("Fran\u00E7ais (fr_FR)");
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "Item Name - Identified");
  EXPECT_EQ(cell(0, 0), "English (en_US) - in use");
  EXPECT_EQ(cell(1, 0), french);
  EXPECT_EQ(cell(0, 1), "Ring  [Own text]");
  EXPECT_EQ(cell(0, 3), QString::fromUtf8("\u0106iri\u0107  [Same as ") + french + "]");

  // A save: the table follows it.
  testing::TypeAtEnd(Box(*w, kNameIdentified), QStringLiteral(" at Dawn"));
  Action(*w, "MNUsave")->trigger();
  EXPECT_FALSE(w->HasUnsavedTexts()) << testing::AllShown(prompts_);
  EXPECT_EQ(cell(0, 2), QString::fromUtf8("Ring of the Caf\u00E9 at Dawn  [Own text]"));
  EXPECT_EQ(cell(1, 2), QString::fromUtf8("Anneau du Caf\u00E9  [Own text]"));

  // Enter on a row: that language is the one in use, and the table says so.
  table->setFocus();
  table->setCurrentCell(1, 0);
  QTest::keyClick(table, Qt::Key_Return);
  EXPECT_EQ(w->game_layout().locale, "fr_FR");
  EXPECT_TRUE(dialog->isVisible());  // the window stays for the next language
  EXPECT_EQ(cell(1, 0), french + " - in use");
  EXPECT_EQ(Box(*w, kNameIdentified)->Text(), QString::fromUtf8("Anneau du Caf\u00E9"));

  // A double-click does the same.
  QWidget* rows = table->viewport();
  const QPoint english = table->visualItemRect(table->item(0, 1)).center();
  QTest::mouseClick(rows, Qt::LeftButton, {}, english);
  QTest::mouseDClick(rows, Qt::LeftButton, {}, english);
  EXPECT_EQ(w->game_layout().locale, "en_US");
  EXPECT_EQ(cell(0, 0), "English (en_US) - in use");
}

// Without a mouse: Tab walks the dialog top to bottom, the arrow keys pick a game found and the
// folder list follows, and Enter uses it.
TEST_F(GameFolderTest, AGameFoundIsChosenWithTheKeyboard) {
  MakeOriginalGame(registered_, {"Registered"});
  MakeEnhancedEdition(chosen_);
  AppContext context = testing::TestContext(registered_.prefix(), prompts_);
  context.editor.find_installed_games = [&](FileSystem&) {
    return std::vector<FoundGame>{
        {registered_.path().string(), "Registered", InstallSource::kWineRegistry, false},
        {chosen_.path().string(), "Test Edition", InstallSource::kSteam, true}};
  };
  auto w = Start(context);
  ASSERT_TRUE(WhileModal<GameFolderDialog>(
      [&] { Action(*w, "MNUgame")->trigger(); },
      [&](GameFolderDialog& d) {
        EXPECT_EQ(testing::UnnamedControls(d), QStringList{});
        d.folder_list()->setFocus();
        const std::vector<QWidget*> tab_order = {d.drive_list(), d.games_found(), d.encoding(),
                                                 d.use_button(), d.cancel_button()};
        for (QWidget* next : tab_order) {
          QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
          EXPECT_EQ(d.focusWidget(), next) << next->objectName().toStdString();
        }
        d.games_found()->setFocus();
        QTest::keyClick(d.games_found(), Qt::Key_Home);
        EXPECT_EQ(PathBytes(d.folder_list()->path()), registered_.path().string());
        QTest::keyClick(d.games_found(), Qt::Key_Down);
        EXPECT_EQ(PathBytes(d.folder_list()->path()), chosen_.path().string());
        EXPECT_TRUE(d.language()->isEnabled()) << "the language follows the game selected";
        QTest::keyClick(d.games_found(), Qt::Key_Return);
      }));
  EXPECT_EQ(w->game_folder(), chosen_.prefix());
  EXPECT_TRUE(prompts_.shown.empty()) << testing::AllShown(prompts_);
}

// The dialog says which game is in use, names languages as their speakers do, and uses the game
// the user chose last, in whichever list.
TEST_F(GameFolderTest, TheDialogSaysTheGameInUseAndUsesTheOneChosenLast) {
  AppContext context = TwoGames();
  auto w = Start(context);
  auto choose = [&](const std::function<void(GameFolderDialog&)>& act) {
    ASSERT_TRUE(WhileModal<GameFolderDialog>([&] { Action(*w, "MNUgame")->trigger(); },
                                             [&](GameFolderDialog& d) {
                                               act(d);
                                               d.use_button()->click();
                                             }));
  };
  auto pick_game = [](GameFolderDialog& d) {
    d.games_found()->setCurrentRow(0);
    emit d.games_found()->itemClicked(d.games_found()->item(0));
  };
  choose([&](GameFolderDialog& d) {
    EXPECT_EQ(Child<QLabel>(d, "CurrentGame")->text(),
              "In use: " + PathText(registered_.path().string()));
    pick_game(d);
    EXPECT_EQ(d.language()->itemText(1), QString::fromUtf8("Fran\u00E7ais (fr_FR)"));
  });
  EXPECT_EQ(w->game_folder(), chosen_.prefix());
  // The game picked, then another folder in the folder list: that folder.
  choose([&](GameFolderDialog& d) {
    EXPECT_EQ(Child<QLabel>(d, "CurrentGame")->text(),
              "In use: " + PathText(chosen_.path().string()));
    pick_game(d);
    ASSERT_EQ(d.folder_list()->SetPath(PathText(registered_.path().string())),
              FolderList::Move::kMoved);
    EXPECT_FALSE(d.language()->isEnabled());
  });
  EXPECT_EQ(w->game_folder(), registered_.prefix());
  // A folder in the folder list, then the game picked: the game.
  choose([&](GameFolderDialog& d) { pick_game(d); });
  EXPECT_EQ(w->game_folder(), chosen_.prefix());
  // A folder selected in the folder list without going into it: that folder.
  choose([&](GameFolderDialog& d) {
    pick_game(d);
    const QString parent = PathText(registered_.path().parent_path().string());
    ASSERT_EQ(d.folder_list()->SetPath(parent), FolderList::Move::kMoved);
    const QString wanted = PathText(registered_.path().string());
    QTreeWidgetItem* registered = nullptr;
    for (QTreeWidgetItemIterator it(d.folder_list()); *it; ++it) {
      if (QDir::toNativeSeparators((*it)->data(0, Qt::UserRole).toString()) == wanted) {
        registered = *it;
      }
    }
    ASSERT_NE(registered, nullptr) << "the registered game's folder is not listed";
    d.folder_list()->setCurrentItem(registered);
    EXPECT_FALSE(d.language()->isEnabled()) << "the language follows the folder selected";
  });
  EXPECT_EQ(w->game_folder(), registered_.prefix());
  EXPECT_TRUE(prompts_.shown.empty()) << testing::AllShown(prompts_);
}

TEST_F(GameFolderTest, AFolderThatHoldsNoGameIsRefusedAndTheDialogStays) {
  MakeOriginalGame(registered_, {"Registered"});
  auto w = testing::StartMain(registered_.prefix(), prompts_);
  ASSERT_TRUE(WhileModal<GameFolderDialog>(
      [&] { Action(*w, "MNUgame")->trigger(); },
      [&](GameFolderDialog& d) {
        ASSERT_EQ(d.folder_list()->SetPath(PathText(chosen_.path().string())),
                  FolderList::Move::kMoved);
        d.use_button()->click();
        EXPECT_TRUE(d.isVisible());
      }));
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr("chitin.key"));
  EXPECT_EQ(w->game_folder(), registered_.prefix());
}

// UTF-8 texts read and written byte for byte; a character windows-1252 lacks is stored in UTF-8
// and refused only when the game's texts are chosen to be windows-1252.
TEST_F(GameFolderTest, EnhancedEditionTextsAreUtf8ByteForByte) {
  MakeEnhancedEdition(chosen_);
  const std::string table = (chosen_ / "lang/en_US/dialog.tlk").string();
  for (const char* encoding : {"", "windows-1252"}) {
    SCOPED_TRACE(*encoding ? encoding : "the game's own");
    MakeEnhancedEdition(chosen_);
    AppContext context = testing::TestContext("", prompts_);
    context.editor.command_line_game = chosen_.path().string();
    context.preferences->Remember({chosen_.path().string(), "", encoding});
    auto w = Start(context);
    ASSERT_TRUE(w->OpenItem((chosen_ / "override/RING.ITM").string(), "RING.ITM"));
    Box(*w, kNameIdentified)->SetText(QString::fromUtf8("\u0106iri\u0107's ring"));
    prompts_.shown.clear();
    Action(*w, "MNUsave")->trigger();
    auto index = BuildStringIndex(RealFileSystem(), table);
    ASSERT_TRUE(index.ok());
    if (*encoding) {
      ASSERT_EQ(prompts_.shown.size(), 1u);
      EXPECT_THAT(prompts_.shown[0].text, HasSubstr("windows-1252"));
      EXPECT_EQ(index->count(), 4);
      continue;
    }
    ASSERT_EQ(index->count(), 8) << testing::AllShown(prompts_);
    EXPECT_EQ(ExtractText(RealFileSystem(), table, *index, 5).value(), "\u0106iri\u0107's ring");
    // Unedited texts go back as they came: the accented letters' bytes and the token.
    EXPECT_EQ(ExtractText(RealFileSystem(), table, *index, 6).value(), "\u0106iri\u0107");
    EXPECT_EQ(ExtractText(RealFileSystem(), table, *index, 7).value(), "Worn by <CHARNAME>.");
    // The female table took the same strings at the same strrefs.
    const std::string female = (chosen_ / "lang/en_US/dialogF.tlk").string();
    auto female_index = BuildStringIndex(RealFileSystem(), female);
    ASSERT_TRUE(female_index.ok());
    EXPECT_EQ(ExtractText(RealFileSystem(), female, *female_index, 5).value(),
              "\u0106iri\u0107's ring");
    EXPECT_TRUE(stdfs::exists(chosen_ / "lang/en_US/dialogF.bak"));
    // So did the other language, keeping its own translation of the name; the status bar says so.
    const std::string french = (chosen_ / "lang/fr_FR/dialog.tlk").string();
    auto french_index = BuildStringIndex(RealFileSystem(), french);
    ASSERT_TRUE(french_index.ok());
    EXPECT_EQ(ExtractText(RealFileSystem(), french, *french_index, 4).value(), "Anneau");
    EXPECT_EQ(ExtractText(RealFileSystem(), french, *french_index, 5).value(),
              "Anneau du Caf\u00E9");
    EXPECT_THAT(testing::StatusMessage(*w).toStdString(),
                HasSubstr(". The new texts went into 1 of 2 languages; fr_FR kept its own "
                          "translation."));
  }
}

}  // namespace
}  // namespace varnelle
