#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "items/item_refs.h"
#include "packages/package_file.h"
#include "strings/string_index.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/export_dialog.h"
#include "ui/import_dialog.h"
#include "ui/picker_widgets.h"
#include "ui/text_box.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::ScriptedPrompts;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::StatusPanel;
using testing::StatusText;
using testing::TempFolder;
using testing::WhileModal;
using testing::WriteFile;

// Every Text.rtf below `root`.
int TextRtfFiles(const std::filesystem::path& root) {
  int n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.path().filename() == "Text.rtf") ++n;
  }
  return n;
}

// Lets dialogs that closed themselves go.
void DeleteClosedDialogs() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Records the status panel whenever a question is asked, then answers from the script.
class StatusAtQuestion final : public Prompts {
 public:
  explicit StatusAtQuestion(ScriptedPrompts& script) : script_(script) {}
  Answer Show(const Prompt& prompt) override {
    if (prompt.buttons == Buttons::kYesNo && window) status = StatusText(*window);
    return script_.Show(prompt);
  }
  void Beep() override { script_.Beep(); }
  const MainWindow* window = nullptr;
  QString status;

 private:
  ScriptedPrompts& script_;
};

class PackageDialogsTest : public ::testing::Test {
 protected:
  // A main window on `game` with the item at `item_path` open, as the open dialog leaves it.
  std::unique_ptr<MainWindow> StartWithItem(const TempFolder& game, const std::string& item_path,
                                            const std::string& targetitem) {
    auto w = testing::StartMain(game.prefix(), prompts_);
    w->show();
    EXPECT_TRUE(w->OpenItem(item_path, targetitem));
    return w;
  }
  // Exports from `w` into `folder` through the export command and its dialog; `written` says
  // whether the dialog closes with the package written, or stays, with the folder chosen, for
  // another.
  static void Export(MainWindow& w, const std::filesystem::path& folder, bool written = true) {
    EXPECT_TRUE(WhileModal<ExportDialog>(
        [&] { Action(w, "MNUexport")->trigger(); },
        [&](ExportDialog& d) {
          ASSERT_EQ(d.folder_list()->SetPath(PathText(folder.string())), FolderList::Move::kMoved);
          d.action_button()->click();
          EXPECT_EQ(d.isVisible(), !written);
          EXPECT_EQ(PathBytes(d.ChosenFolder()), folder.string());
        }));
    DeleteClosedDialogs();
  }
  // Runs the import command and `act` in its dialog, opened on `folder`.
  static void InImportDialog(MainWindow& w, const std::filesystem::path& folder,
                             const std::function<void(ImportDialog&)>& act) {
    EXPECT_TRUE(WhileModal<ImportDialog>(
        [&] { Action(w, "MNUimport")->trigger(); },
        [&](ImportDialog& d) {
          ASSERT_EQ(d.folder_list()->SetPath(PathText(folder.string())), FolderList::Move::kMoved);
          act(d);
        }));
  }
  static void Select(ImportDialog& d, const QString& name) {
    const auto found = d.name_list()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    found.front()->setSelected(true);
  }
  // With an item open, Close is enabled and the boxes take typing; with none, neither.
  static void ExpectUsable(const MainWindow& w, bool item_open) {
    EXPECT_EQ(Action(w, "MNUclose")->isEnabled(), item_open);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Box(w, k)->isReadOnly(), !item_open) << k;
  }

  TempFolder game_;
  TempFolder packages_;
  ScriptedPrompts prompts_;
};

TEST_F(PackageDialogsTest, ExportWritesTheItemAndTheBoxTextsAsItemNameDotKpx) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "Sunblade", "A blade.", "Forged."}));
  const std::string item = MakeItem({0, 1, 2, 3});
  WriteFile(game_ / "ITEM1.ITM", item);
  auto w = StartWithItem(game_, (game_ / "ITEM1.ITM").string(), "ITEM1.ITM");
  Box(*w, kDescIdentified)->SetText(QStringLiteral("Forged anew."));  // edited, not saved

  Export(*w, packages_.path());

  EXPECT_EQ(ReadFile(packages_ / "ITEM1.KPX"),
            *BuildPackage(item, {"Sword", "Sunblade", "A blade.", "Forged anew."}, "ITEM1.KPX"));
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  ExpectUsable(*w, true);
  EXPECT_EQ(w->findChild<ExportDialog*>(), nullptr);
  EXPECT_EQ(ReadFile(game_ / "ITEM1.ITM"), item);
  EXPECT_EQ(w->item_name(), "ITEM1.ITM");
  EXPECT_EQ(testing::StatusMessage(*w),
            "Package written: " + QString::fromStdString((packages_ / "ITEM1.KPX").string()));
}

// A package already in the chosen folder is replaced only on Yes (No is the default); No leaves
// it as it was and the dialog open, to choose another folder or cancel.
TEST_F(PackageDialogsTest, ASecondExportAsksBeforeReplacingThePackage) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "Sunblade", "A blade.", "Forged."}));
  const std::string item = MakeItem({0, 1, 2, 3});
  WriteFile(game_ / "ITEM1.ITM", item);
  auto w = StartWithItem(game_, (game_ / "ITEM1.ITM").string(), "ITEM1.ITM");
  Export(*w, packages_.path());
  ASSERT_EQ(prompts_.shown.size(), 1u);  // nothing there to replace
  EXPECT_EQ(prompts_.shown[0].title, "End Of Process");
  const std::string first = ReadFile(packages_ / "ITEM1.KPX");
  Box(*w, kDescIdentified)->SetText(QStringLiteral("Forged anew."));

  for (Answer answer : {Answer::kNo, Answer::kYes}) {
    SCOPED_TRACE(answer == Answer::kYes ? "Yes" : "No");
    prompts_.shown.clear();
    prompts_.Script(answer);
    EXPECT_TRUE(WhileModal<ExportDialog>(
        [&] { Action(*w, "MNUexport")->trigger(); },
        [&](ExportDialog& d) {
          ASSERT_EQ(d.folder_list()->SetPath(PathText(packages_.path().string())),
                    FolderList::Move::kMoved);
          d.action_button()->click();
          EXPECT_EQ(d.isVisible(), answer == Answer::kNo);
        }));
    DeleteClosedDialogs();
    // The editor's question, shown and answered.
    ASSERT_FALSE(prompts_.shown.empty());
    EXPECT_EQ(prompts_.shown[0].title, "Export Item");
    EXPECT_EQ(prompts_.shown[0].buttons, Buttons::kYesNo);
    if (answer == Answer::kNo) {
      EXPECT_EQ(prompts_.shown.size(), 1u);
      EXPECT_EQ(ReadFile(packages_ / "ITEM1.KPX"), first);
    } else {
      EXPECT_EQ(prompts_.shown.at(1).title, "End Of Process");
      EXPECT_EQ(
          ReadFile(packages_ / "ITEM1.KPX"),
          *BuildPackage(item, {"Sword", "Sunblade", "A blade.", "Forged anew."}, "ITEM1.KPX"));
    }
    ExpectUsable(*w, true);
  }
}

TEST_F(PackageDialogsTest, ExportErrorsLeaveTheWindowUsableAndWriteNothing) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "Sunblade", "A blade.", "Forged."}));
  WriteFile(game_ / "ITEM1.ITM", MakeItem({0, 1, 2, 3}));
  struct Case {
    const char* what;
    std::function<void(MainWindow&)> arrange;
    const char* says;
  } cases[] = {
      {"no item name", [this](MainWindow& w) { w.OpenItem((game_ / "ITEM1.ITM").string(), ""); },
       "Source file extension error , must be .ITM"},
      {"a character the code page cannot hold",
       [](MainWindow& w) { Box(w, kNameIdentified)->SetText(QStringLiteral("Sun\u65E5")); },
       "The identified name cannot be exported"},
      {"item file gone",
       [this](MainWindow& w) {
         WriteFile(game_ / "GONE.ITM", MakeItem({0, 1, 2, 3}));
         w.OpenItem((game_ / "GONE.ITM").string(), "ITEM1.ITM");
         std::filesystem::remove(game_ / "GONE.ITM");
       },
       "ITEM1.KPX was not written: Could not open GONE.ITM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts_.shown.clear();
    auto w = StartWithItem(game_, (game_ / "ITEM1.ITM").string(), "ITEM1.ITM");
    c.arrange(*w);
    // The dialog stays, the folder chosen still chosen, for another try or Cancel.
    Export(*w, packages_.path(), /*written=*/false);
    ASSERT_EQ(prompts_.shown.size(), 1u);
    EXPECT_EQ(prompts_.shown[0].title, "Error");
    EXPECT_THAT(prompts_.shown[0].text, HasSubstr(c.says));
    EXPECT_TRUE(std::filesystem::is_empty(packages_.path()));
    ExpectUsable(*w, true);
  }
}

TEST_F(PackageDialogsTest, ImportWithNoPackageChosenIsRefusedAndTheDialogStaysOpen) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"one"}));
  TempFolder empty;
  auto w = testing::StartMain(game_.prefix(), prompts_);
  w->show();
  const auto before = testing::Take(*w);
  for (bool pick_empty_text : {false, true}) {
    SCOPED_TRACE(pick_empty_text);
    prompts_.shown.clear();
    InImportDialog(*w, empty.path(), [&](ImportDialog& d) {
      ASSERT_EQ(testing::Entries(d.name_list()), QStringList{"No KPX files here"});
      if (pick_empty_text) Select(d, QStringLiteral("No KPX files here"));
      d.action_button()->click();
      EXPECT_TRUE(d.isVisible());
    });
    ASSERT_EQ(prompts_.shown.size(), 1u);
    EXPECT_EQ(prompts_.shown[0].text, kNoPackageNameMessage);
    EXPECT_EQ(prompts_.shown[0].title, "Error");
    EXPECT_EQ(testing::Take(*w), before);
    ExpectUsable(*w, false);
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
    EXPECT_FALSE(std::filesystem::exists(game_ / "Override"));
  }
}

TEST_F(PackageDialogsTest, DamagedPackageIsRefusedAndTheItemBeingEditedStays) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword", "Sunblade", "A blade.", "Forged."}));
  WriteFile(game_ / "ITEM1.ITM", MakeItem({0, 1, 2, 3}));
  WriteFile(packages_ / "BAD.KPX", std::string(12, 'x'));
  auto w = StartWithItem(game_, (game_ / "ITEM1.ITM").string(), "ITEM1.ITM");
  const auto before = testing::Take(*w);
  InImportDialog(*w, packages_.path(), [&](ImportDialog& d) {
    Select(d, QStringLiteral("BAD.KPX"));
    d.action_button()->click();
    EXPECT_TRUE(d.isVisible());
  });
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_THAT(prompts_.shown[0].text, HasSubstr("BAD.KPX"));
  EXPECT_EQ(testing::Take(*w), before);
  ExpectUsable(*w, true);
  EXPECT_FALSE(std::filesystem::exists(game_ / "Override"));
}

TEST_F(PackageDialogsTest, ImportAnsweredNoInstallsTheItemAndShowsItsTextsUnsaved) {
  const std::string dialogue = MakeDialogue({"one", "two"});
  WriteFile(game_ / "Dialog.tlk", dialogue);
  WriteFile(game_ / "Text.rtf", "kept");
  std::filesystem::create_directories(game_ / "override");
  WriteFile(game_ / "override/item1.ITM", std::string(300, 'o'));  // same item, other spelling
  const std::string item = MakeItem({40, 41, 42, 43});
  // "\xE9" is é in the game's code page.
  const PackageTexts texts = {"Ruby", "Ruby of Ages", "", "It glows\r\nred\xE9."};
  WriteFile(packages_ / "ITEM1.KPX", *BuildPackage(item, texts, "ITEM1.KPX"));
  StatusAtQuestion watch(prompts_);
  auto w = testing::StartMain(game_.prefix(), watch);
  watch.window = w.get();
  w->show();

  prompts_.Script(Answer::kYes);  // replace the item in override
  InImportDialog(*w, packages_.path(), [&](ImportDialog& d) {
    Select(d, QStringLiteral("ITEM1.KPX"));
    d.action_button()->click();
    EXPECT_FALSE(d.isVisible());
  });

  // The replace question, the editor's offer to save, answered No, then its warning; the status
  // bar says what the editor's panel says meanwhile.
  ASSERT_EQ(prompts_.shown.size(), 3u);
  EXPECT_EQ(prompts_.shown[0].title, "Import Item");
  EXPECT_EQ(prompts_.shown[1].buttons, Buttons::kYesNo);
  EXPECT_EQ(watch.status, "Install Texts....");
  EXPECT_EQ(prompts_.shown[2].buttons, Buttons::kOk);

  EXPECT_EQ(ReadFile(game_ / "override/item1.ITM"), item);
  EXPECT_EQ(w->item_path(), game_.prefix() + "override/item1.ITM");
  EXPECT_EQ(w->item_name(), "item1.ITM");
  EXPECT_EQ(StatusText(*w), "item1.ITM");
  EXPECT_EQ(testing::StatusMessage(*w).toStdString(), w->editor().Message()->text);
  EXPECT_THAT(w->editor().Message()->text, HasSubstr("item1.ITM installed in"));
  const QStringList shown = {"Ruby", "Ruby of Ages", "", QString::fromUtf8("It glows\nred\u00E9.")};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Box(*w, k)->Text(), shown[k]) << k;
  EXPECT_TRUE(Action(*w, "MNUsave")->isEnabled());
  EXPECT_TRUE(Action(*w, "MNUexport")->isEnabled());
  ExpectUsable(*w, true);
  EXPECT_EQ(ReadFile(game_ / "Dialog.tlk"), dialogue);
  EXPECT_FALSE(std::filesystem::exists(game_ / "dialog.bak"));
  EXPECT_EQ(ReadFile(game_ / "Text.rtf"), "kept");
  EXPECT_EQ(TextRtfFiles(packages_.path()), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game_ / "override"), {}), 1);
}

// An item exported from one game and imported into another with its own dialogue file: on Yes
// the installed item is the exported one but for its references, which name four new strings
// holding the texts.
TEST_F(PackageDialogsTest, RoundTripIntoAnotherGameSavesTheTextsAsItsOwnStrings) {
  TempFolder other_game;
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"x", "Sword", "Sunblade", "A blade.", "Forged."}));
  const std::string item = MakeItem({1, 2, 3, 4}, 70000);  // more than one copy chunk
  WriteFile(game_ / "ITEM1.ITM", item);
  auto source = StartWithItem(game_, (game_ / "ITEM1.ITM").string(), "ITEM1.ITM");
  Box(*source, kNameUnidentified)->SetText(QStringLiteral("Great Sword"));
  Export(*source, packages_.path());
  ASSERT_TRUE(std::filesystem::exists(packages_ / "ITEM1.KPX"));

  const std::vector<std::string> theirs = {"alpha", "beta", "gamma"};
  WriteFile(other_game / "Dialog.tlk", MakeDialogue(theirs));
  auto w = testing::StartMain(other_game.prefix(), prompts_);
  w->show();
  prompts_.shown.clear();
  prompts_.Script(Answer::kYes);
  InImportDialog(*w, packages_.path(), [&](ImportDialog& d) {
    Select(d, QStringLiteral("ITEM1.KPX"));
    d.action_button()->click();
  });

  ASSERT_EQ(prompts_.shown.size(), 2u) << testing::AllShown(prompts_);
  EXPECT_EQ(prompts_.shown[1].title, "End Of Process");
  const auto installed_path = other_game / "Override/ITEM1.itm";
  EXPECT_EQ(w->item_path(), installed_path.string());
  EXPECT_EQ(StatusText(*w), "ITEM1.itm");
  EXPECT_EQ(testing::StatusMessage(*w).toStdString(), w->editor().Message()->text);
  const std::string installed = ReadFile(installed_path);
  ASSERT_EQ(installed.size(), item.size());
  for (size_t i = 0; i < item.size(); ++i) {
    const bool reference = (i >= 8 && i < 16) || (i >= 80 && i < 88);
    if (!reference) {
      ASSERT_EQ(installed[i], item[i]) << "byte " << i;
    }
  }
  auto refs = ReadItemRefs(RealFileSystem(), installed_path.string());
  ASSERT_TRUE(refs.ok()) << refs.message();
  EXPECT_EQ(*refs, (ItemRefs{3, 4, 5, 6}));
  const std::string tlk = (other_game / "Dialog.tlk").string();
  auto index = BuildStringIndex(RealFileSystem(), tlk);
  ASSERT_TRUE(index.ok()) << index.message();
  ASSERT_EQ(index->count(), 7);
  const char* expected[] = {"alpha",    "beta",     "gamma",  "Great Sword",
                            "Sunblade", "A blade.", "Forged."};
  for (int s = 0; s < 7; ++s) {
    EXPECT_EQ(ExtractText(RealFileSystem(), tlk, *index, s).value(), expected[s]) << s;
  }
  EXPECT_EQ(ReadFile(other_game / "dialog.bak"), MakeDialogue(theirs));
  ExpectUsable(*w, true);
  for (const TempFolder* f : {&game_, &other_game, &packages_}) {
    EXPECT_EQ(TextRtfFiles(f->path()), 0);
  }
}

// A package saved by a browser as "VNHELM (1).KPX" names no item the game loads: the dialog
// proposes a name, checks the one typed, and installs under it.
TEST_F(PackageDialogsTest, ImportAsksForAnItemNameWhenThePackagesNameIsNone) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"one"}));
  const std::string item = MakeItem({0, 0, 0, 0});
  WriteFile(packages_ / "VNHELM (1).KPX", *BuildPackage(item, {"Helm", "", "", ""}, "X.KPX"));
  WriteFile(packages_ / "RING.KPX", *BuildPackage(item, {"Ring", "", "", ""}, "X.KPX"));
  auto w = testing::StartMain(game_.prefix(), prompts_);
  w->show();
  InImportDialog(*w, packages_.path(), [&](ImportDialog& d) {
    QLineEdit* name = d.item_name_box();
    EXPECT_EQ(name->objectName(), "TxtItemName");
    EXPECT_TRUE(name->isVisible());
    Select(d, QStringLiteral("RING.KPX"));
    EXPECT_EQ(name->text(), "RING");
    EXPECT_EQ(d.item_name_note()->text(), "");
    EXPECT_TRUE(d.action_button()->isEnabled());

    d.name_list()->clearSelection();
    Select(d, QStringLiteral("VNHELM (1).KPX"));
    const ImportName proposed = ImportNameFor("VNHELM (1).KPX");
    EXPECT_EQ(name->text().toStdString(), proposed.name);
    EXPECT_EQ(d.item_name_note()->text().toStdString(), proposed.note);
    EXPECT_TRUE(d.action_button()->isEnabled());

    // Checked as typed: a name the game would not load cannot be installed.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "VNHELM 2");
    EXPECT_FALSE(d.action_button()->isEnabled());
    EXPECT_EQ(d.item_name_note()->text().toStdString(),
              ImportNameTyped("VNHELM (1).KPX", "VNHELM 2").note);
    EXPECT_NE(d.item_name_note()->text(), "");
    name->selectAll();
    QTest::keyClicks(name, "VNHELM2");
    EXPECT_TRUE(d.action_button()->isEnabled());
    EXPECT_EQ(d.item_name_note()->text(), "");
    d.action_button()->click();
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(ReadFile(game_ / "Override/VNHELM2.itm"), item);
  EXPECT_EQ(w->item_name(), "VNHELM2.itm");
  EXPECT_EQ(Box(*w, kNameUnidentified)->Text(), "Helm");
  EXPECT_FALSE(std::filesystem::exists(game_ / "Override/VNHELM (1).itm"));
}

// A package from a game of another encoding: its texts are shown as the characters they were,
// in the game's own encoding; the code page of a code-page package is chosen in the dialog when
// the game stores UTF-8.
TEST_F(PackageDialogsTest, ImportShowsThePackagesTextsInTheGamesEncoding) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"one"}));
  const std::string item = MakeItem({0, 0, 0, 0});
  // "Anneau de l'été" from a UTF-8 game, and "Кольцо" from a game of windows-1251.
  WriteFile(packages_ / "RING.KPX",
            *BuildPackage(item, {"Anneau de l\xE2\x80\x99\xC3\xA9t\xC3\xA9", "", "", ""}, "X"));
  WriteFile(packages_ / "KOLTSO.KPX",
            *BuildPackage(item, {"\xCA\xEE\xEB\xFC\xF6\xEE", "", "", ""}, "X"));
  auto w = testing::StartMain(game_.prefix(), prompts_);
  w->show();
  InImportDialog(*w, packages_.path(), [&](ImportDialog& d) {
    // This game has a code page of its own (windows-1252): nothing to choose.
    EXPECT_EQ(d.package_encoding_list()->currentText(), "windows-1252");
    EXPECT_FALSE(d.package_encoding_list()->isEnabled());
    Select(d, QStringLiteral("RING.KPX"));
    d.action_button()->click();
  });
  EXPECT_EQ(Box(*w, kNameUnidentified)->Text(), QStringLiteral("Anneau de l\u2019\u00E9t\u00E9"));
}

// The package's code page, when the import asks for it (a game that stores UTF-8), is chosen in
// the dialog and goes to the import with the form.
TEST_F(PackageDialogsTest, TheCodePageChosenGoesWithTheForm) {
  WriteFile(packages_ / "KOLTSO.KPX",
            *BuildPackage(MakeItem({0, 0, 0, 0}), {"\xCA\xEE\xEB\xFC\xF6\xEE", "", "", ""}, "X"));
  ImportStart start;
  start.folder = packages_.path().string();
  start.package = "KOLTSO.KPX";
  start.asks_code_page = true;
  start.code_pages = PackageCodePageNames();
  start.code_page = "windows-1252";
  start.code_page_note = "the note";
  std::vector<ImportForm> forms;
  ImportDialog d(nullptr, RealFileSystem(), prompts_, start, [&](const ImportForm& form) {
    forms.push_back(form);
    return true;
  });
  EXPECT_TRUE(d.package_encoding_list()->isEnabled());
  EXPECT_EQ(d.package_encoding_list()->currentText(), "windows-1252");
  EXPECT_EQ(d.package_encoding_list()->toolTip(), "the note");
  d.package_encoding_list()->setCurrentText(QStringLiteral("windows-1251"));
  d.Import();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].folder, packages_.path().string());
  EXPECT_EQ(forms[0].package, "KOLTSO.KPX");
  EXPECT_EQ(forms[0].item_name, "KOLTSO");
  EXPECT_EQ(forms[0].code_page, "windows-1251");
}

}  // namespace
}  // namespace varnelle
