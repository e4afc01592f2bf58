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
#include "support/fake_message_boxes.h"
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
using testing::FakeMessageBoxes;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::StatusPanel;
using testing::StatusText;
using testing::TempFolder;
using testing::WhileModal;
using testing::WriteFile;

const QString kWarning = QStringLiteral(
    "WARNING : The Item has been loaded but not saved,\r\n"
    " To save it use the save command in the File Menu.");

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

// Records the status panel whenever a question is asked, then answers as the fake does.
class StatusAtQuestion final : public MessageBoxes {
 public:
  StatusAtQuestion(FakeMessageBoxes& fake, const MainWindow& w) : fake_(fake), w_(w) {
    SetMessages(this);
  }
  ~StatusAtQuestion() override { SetMessages(&fake_); }
  Answer Show(QWidget* parent, const MessageBoxSpec& box) override {
    if (box.buttons == Buttons::kYesNo) status = StatusText(w_);
    return fake_.Show(parent, box);
  }
  QString status;

 private:
  FakeMessageBoxes& fake_;
  const MainWindow& w_;
};

class PackageDialogsTest : public ::testing::Test {
 protected:
  // A main window on `game` with the item at `item_path` open, as the open dialog leaves it.
  std::unique_ptr<MainWindow> StartWithItem(const TempFolder& game, const std::string& item_path,
                                            const std::string& targetitem) {
    auto w = testing::StartMain(game.prefix());
    w->show();
    EXPECT_TRUE(w->OpenItem(item_path, targetitem));
    return w;
  }
  // Exports from `w` into `folder` through the export command and its dialog.
  static void Export(MainWindow& w, const std::filesystem::path& folder) {
    EXPECT_TRUE(WhileModal<ExportDialog>(
        [&] { Action(w, "MNUexport")->trigger(); },
        [&](ExportDialog& d) {
          ASSERT_EQ(d.folder_list()->SetPath(PathText(folder.string())), FolderList::Move::kMoved);
          d.action_button()->click();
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
  FakeMessageBoxes boxes_;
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
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].title, "End Of Process");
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
  EXPECT_EQ(boxes_.texts(), QStringList{"              Done !"});  // nothing there to replace
  const std::string first = ReadFile(packages_ / "ITEM1.KPX");
  Box(*w, kDescIdentified)->SetText(QStringLiteral("Forged anew."));

  for (Answer answer : {Answer::kNo, Answer::kYes}) {
    SCOPED_TRACE(answer == Answer::kYes ? "Yes" : "No");
    boxes_.shown.clear();
    boxes_.Script(answer);
    EXPECT_TRUE(WhileModal<ExportDialog>(
        [&] { Action(*w, "MNUexport")->trigger(); },
        [&](ExportDialog& d) {
          ASSERT_EQ(d.folder_list()->SetPath(PathText(packages_.path().string())),
                    FolderList::Move::kMoved);
          d.action_button()->click();
          EXPECT_EQ(d.isVisible(), answer == Answer::kNo);
        }));
    DeleteClosedDialogs();
    ASSERT_FALSE(boxes_.shown.empty());
    const MessageBoxSpec& question = boxes_.shown[0];
    EXPECT_EQ(question.title, "Export Item");
    EXPECT_EQ(question.text, "ITEM1.KPX already exists in " + PathText(packages_.path().string()) +
                                 ".\nReplace it?");
    EXPECT_EQ(question.buttons, Buttons::kYesNo);
    EXPECT_EQ(question.default_answer, Answer::kNo);
    EXPECT_TRUE(question.beep);
    if (answer == Answer::kNo) {
      EXPECT_EQ(boxes_.shown.size(), 1u);
      EXPECT_EQ(ReadFile(packages_ / "ITEM1.KPX"), first);
    } else {
      EXPECT_EQ(boxes_.texts().at(1), "              Done !");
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
    boxes_.shown.clear();
    auto w = StartWithItem(game_, (game_ / "ITEM1.ITM").string(), "ITEM1.ITM");
    c.arrange(*w);
    Export(*w, packages_.path());
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].title, "Error");
    EXPECT_TRUE(boxes_.shown[0].beep);
    EXPECT_THAT(boxes_.shown[0].text.toStdString(), HasSubstr(c.says));
    EXPECT_TRUE(std::filesystem::is_empty(packages_.path()));
    ExpectUsable(*w, true);
    // Hidden but kept, so the next export command shows the folder last chosen.
    ExportDialog* kept = w->findChild<ExportDialog*>();
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(PathBytes(kept->ChosenFolder()), packages_.path().string());
  }
}

TEST_F(PackageDialogsTest, ImportWithNoPackageChosenIsRefusedAndTheDialogStaysOpen) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"one"}));
  TempFolder empty;
  auto w = testing::StartMain(game_.prefix());
  w->show();
  const auto before = testing::Take(*w);
  for (bool pick_empty_text : {false, true}) {
    SCOPED_TRACE(pick_empty_text);
    boxes_.shown.clear();
    InImportDialog(*w, empty.path(), [&](ImportDialog& d) {
      ASSERT_EQ(testing::Entries(d.name_list()), QStringList{"No KPX files here"});
      if (pick_empty_text) Select(d, QStringLiteral("No KPX files here"));
      d.action_button()->click();
      EXPECT_TRUE(d.isVisible());
    });
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "Source file extension error, must be .KPX");
    EXPECT_EQ(boxes_.shown[0].title, "Error");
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
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_THAT(boxes_.shown[0].text.toStdString(), HasSubstr("BAD.KPX is not a package"));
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
  auto w = testing::StartMain(game_.prefix());
  w->show();
  StatusAtQuestion watch(boxes_, *w);

  InImportDialog(*w, packages_.path(), [&](ImportDialog& d) {
    Select(d, QStringLiteral("ITEM1.KPX"));
    d.action_button()->click();
    EXPECT_FALSE(d.isVisible());
  });

  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[0].title, "Save Imported Item");
  EXPECT_EQ(boxes_.shown[0].text, "Do You Want to save this Item now ?");
  EXPECT_EQ(boxes_.shown[0].buttons, Buttons::kYesNo);
  EXPECT_TRUE(boxes_.shown[0].beep);
  EXPECT_EQ(watch.status, "Install Texts....");
  EXPECT_EQ(boxes_.shown[1].title, "Item Not Saved");
  EXPECT_EQ(boxes_.shown[1].text, kWarning);
  EXPECT_EQ(boxes_.shown[1].buttons, Buttons::kOk);
  EXPECT_FALSE(boxes_.shown[1].beep);

  EXPECT_EQ(ReadFile(game_ / "override/item1.ITM"), item);
  EXPECT_EQ(w->item_path(), game_.prefix() + "override/item1.ITM");
  EXPECT_EQ(w->item_name(), "item1.ITM");
  EXPECT_EQ(StatusText(*w), "item1.ITM");
  EXPECT_EQ(testing::StatusMessage(*w),
            "item1.ITM installed in " + QString::fromStdString((game_ / "override").string()));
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
  auto w = testing::StartMain(other_game.prefix());
  w->show();
  boxes_.shown.clear();
  boxes_.Script(Answer::kYes);
  InImportDialog(*w, packages_.path(), [&](ImportDialog& d) {
    Select(d, QStringLiteral("ITEM1.KPX"));
    d.action_button()->click();
  });

  ASSERT_EQ(boxes_.texts(),
            (QStringList{"Do You Want to save this Item now ?", "              Done !"}));
  const auto installed_path = other_game / "Override/ITEM1.itm";
  EXPECT_EQ(w->item_path(), installed_path.string());
  EXPECT_EQ(StatusText(*w), "ITEM1.itm");
  EXPECT_EQ(testing::StatusMessage(*w),
            "ITEM1.itm installed in " + QString::fromStdString((other_game / "Override").string()) +
                ". Strings 3 to 6 added to Dialog.tlk; the previous file is dialog.bak");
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
  auto w = testing::StartMain(game_.prefix());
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
    EXPECT_EQ(name->text(), "VNHELM1");
    EXPECT_THAT(d.item_name_note()->text().toStdString(),
                HasSubstr("\"VNHELM (1)\" is not an item name: it holds a space"));
    EXPECT_TRUE(d.action_button()->isEnabled());

    // Checked as typed: a name the game would not load cannot be installed.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "VNHELM 2");
    EXPECT_FALSE(d.action_button()->isEnabled());
    EXPECT_EQ(d.item_name_note()->text(),
              "\"VNHELM 2\" is not an item name: it holds a space, and an item name is 1 to 8 "
              "letters, digits, _, - or #");
    name->selectAll();
    QTest::keyClicks(name, "com3");
    EXPECT_FALSE(d.action_button()->isEnabled());
    EXPECT_EQ(d.item_name_note()->text(),
              "\"com3\" is not an item name: Windows keeps com3 for a device");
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
  auto w = testing::StartMain(game_.prefix());
  w->show();
  InImportDialog(*w, packages_.path(), [&](ImportDialog& d) {
    // This game has a code page of its own (windows-1252): nothing to choose.
    EXPECT_EQ(d.package_encoding_list()->currentText(), "windows-1252");
    EXPECT_FALSE(d.package_encoding_list()->isEnabled());
    Select(d, QStringLiteral("RING.KPX"));
    d.action_button()->click();
  });
  EXPECT_EQ(Box(*w, kNameUnidentified)->Text(), QStringLiteral("Anneau de l\u2019\u00E9t\u00E9"));

  // Into a game that stores UTF-8, as the dialog is given one.
  ImportChoices choices;
  choices.game_encoding = TextEncoding::Utf8();
  ImportDialog d(w.get(), RealFileSystem(), game_.prefix(), choices);
  ASSERT_EQ(d.folder_list()->SetPath(PathText(packages_.path().string())),
            FolderList::Move::kMoved);
  EXPECT_TRUE(d.package_encoding_list()->isEnabled());
  EXPECT_EQ(d.package_encoding_list()->currentText(), "windows-1252");
  d.package_encoding_list()->setCurrentText(QStringLiteral("windows-1251"));
  Select(d, QStringLiteral("KOLTSO.KPX"));
  d.Import();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.imported().texts[0], "\xD0\x9A\xD0\xBE\xD0\xBB\xD1\x8C\xD1\x86\xD0\xBE");
}

}  // namespace
}  // namespace varnelle
