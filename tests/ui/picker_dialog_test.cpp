/*
 * Tests the shared behaviour of the three folder-and-file pickers (open, import and export):
 * layout and growth, tab order, starting folder, filtering of the name list, folder-tree moves by
 * mouse and keyboard, drive switching and its failures, cancelling, screen-reader names, and
 * double click or Enter on a file. Each test starts a main window over a ForwardingFs, so a test
 * can make chosen folders fail to list. `Make` builds any of the three dialogs with a command that
 * takes nothing. Tests that need a command that does take the choice build the dialog themselves.
 * `prompts_.shown` records every message, so a test can require that a path stayed silent.
 */
#include "ui/picker_dialog.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <optional>

#include "packages/package_file.h"
#include "platform/drives.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/forwarding_fs.h"
#include "support/window_fixture.h"
#include "ui/export_dialog.h"
#include "ui/import_dialog.h"
#include "ui/open_dialog.h"
#include "ui/picker_widgets.h"

namespace varnelle {
namespace {

using testing::Action;
using testing::Box;
using testing::Entries;
using testing::ScriptedPrompts;
using testing::ForwardingFs;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::Snapshot;
using testing::StatusPanel;
using testing::StatusText;
using testing::TempFolder;
using testing::WriteFile;

// Picks which dialog `Make` builds; most tests loop over all three to check what they share.
enum class Kind { kOpen, kImport, kExport };

// A dialog of `kind` owned by `w`, starting in `start_folder` (by default the game folder), that
// takes nothing chosen in it.
std::unique_ptr<PickerDialog> Make(Kind kind, MainWindow& w, FileSystem& fs, Prompts& prompts,
                                   std::optional<std::string> start_folder = std::nullopt) {
  // Only a missing argument falls back to the game folder; an empty string is passed on as given,
  // which is how the working-folder case below reaches the dialog.
  const std::string start = start_folder.value_or(w.game_folder());
  switch (kind) {
    case Kind::kOpen:
      // Every command here returns false, so nothing chosen in these dialogs is taken.
      return std::make_unique<OpenDialog>(&w, fs, prompts, start,
                                          [](const FileForm&) { return false; });
    case Kind::kImport: {
      // Only the folder is set; every other ImportStart field keeps its default.
      ImportStart import;
      import.folder = start;
      return std::make_unique<ImportDialog>(&w, fs, prompts, import,
                                            [](const ImportForm&) { return false; });
    }
    case Kind::kExport:
      // The export command receives only a folder, as a string.
      return std::make_unique<ExportDialog>(&w, fs, prompts, start,
                                            [](const std::string&) { return false; });
  }
  // Reached only for a value outside the three enumerators; it gives every path through the
  // function a return.
  return nullptr;
}

// Gives the text form of a path, for comparison with what the folder list and ChosenFolder report.
QString Folder(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Each test gets a fresh game folder, file system and prompt script, so no state carries from one
// test to the next.
class PickerTest : public ::testing::Test {
 protected:
  // The game folder holds a one-string Dialog.tlk before any window starts, which is why
  // "Dialog.tlk" shows up among the plain file names in the name-list test.
  PickerTest() { WriteFile(game_ / "Dialog.tlk", MakeDialogue({"Sword"})); }
  // Passing `&fs_` makes the window, and every dialog built on it, list folders through the
  // forwarding file system, whose `list_folder` a test can replace.
  std::unique_ptr<MainWindow> Start() { return testing::StartMain(game_.prefix(), prompts_, &fs_); }

  TempFolder game_;
  ForwardingFs fs_;
  ScriptedPrompts prompts_;
};

// The named controls of a dialog, in tab order, each with what it does as the dialog grows.
enum class Grows { kNot, kWidth, kBoth };
// One row of the tab-order table: the control's object name and how its size must change when the
// dialog is enlarged.
struct Control {
  const char* name;
  Grows grows;
};
// Everything the frame test checks for one dialog kind. The tab order starts from whichever
// control the table lists, and is rotated to begin at the focus before comparison.
struct FrameCase {
  Kind kind;
  const char* name;
  const char* caption;
  QSize client;  // twips: the default size, and the smallest
  std::vector<Control> tab_order;
  const char* focus;  // where the user starts
  // Object name of the button that must be the default.
  const char* action;
  // Caption with its "&" mnemonic marker, compared as text.
  const char* action_caption;
};

// Where `control` is in the dialog `d`.
QRect InDialog(const QWidget* control, const QWidget* d) {
  // Mapping the control's origin into the dialog puts nested and direct children in one frame, so
  // their rectangles can be tested for overlap and containment.
  return QRect(control->mapTo(d, QPoint(0, 0)), control->size());
}

// One pass per dialog kind, on a main window shown first so that centring can be measured against
// it.
TEST_F(PickerTest, DialogsGrowWithTheirListsAndKeepEveryControlInsideAndApart) {
  const FrameCase cases[] = {
      {Kind::kOpen,
       "FrmOpen",
       "Open Item File",
       {6045, 4170},
       {{"Dir1", Grows::kBoth},
        {"List1", Grows::kBoth},
        {"CmdOpen", Grows::kNot},
        {"CmdCancel", Grows::kNot},
        {"Drive1", Grows::kWidth}},
       "List1",
       "CmdOpen",
       "&Open"},
      {Kind::kImport,
       "FrmImport",
       "Import Item",
       {6360, 5895},
       {{"Dir1", Grows::kBoth},
        {"List1", Grows::kBoth},
        {"CmdImport", Grows::kNot},
        {"CmdCancel", Grows::kNot},
        {"TxtItemName", Grows::kWidth},
        {"CboPackageEncoding", Grows::kWidth},
        {"Drive1", Grows::kWidth}},
       "List1",
       "CmdImport",
       "&Import"},
      {Kind::kExport,
       "FrmExport",
       "Export Item",
       {3135, 4980},
       {{"Dir1", Grows::kBoth},
        {"Drive1", Grows::kWidth},
        {"CmdExport", Grows::kNot},
        {"CmdCancel", Grows::kNot}},
       "Dir1",
       "CmdExport",
       "&Export"},
  };
  // An item to open: the user starts in the list of files.
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  // An item in the game folder gives the open dialog a file to list, which moves the starting
  // focus to List1.
  auto w = Start();
  w->show();
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Make(c.kind, *w, fs_, prompts_);
    d->show();
    // Processing events lets the shown dialog settle its layout before any size or position is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(d->objectName(), c.name);
    EXPECT_EQ(d->windowTitle(), c.caption);
    // The table's twip sizes go through Px before comparing with the pixel sizes of widgets.
    const QSize base(Px(c.client.width()), Px(c.client.height()));
    EXPECT_EQ(d->size(), base);
    EXPECT_EQ(d->minimumSize(), base);
    // Default and minimum size are equal; a larger maximum width is what lets the dialog grow at
    // all.
    EXPECT_GT(d->maximumSize().width(), base.width());
    const Qt::WindowFlags flags = d->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    // Centred on the main window.
    const QPoint off = d->frameGeometry().center() - w->frameGeometry().center();
    // The centres may differ by up to two pixels in total, which allows for rounding when a size
    // is odd.
    EXPECT_LE(off.manhattanLength(), 2);

    // Controls are collected in table order; a missing name ends this case at once, since every
    // later check indexes this vector.
    std::vector<QWidget*> controls;
    for (const Control& control : c.tab_order) {
      auto* found = d->findChild<QWidget*>(control.name);
      ASSERT_NE(found, nullptr) << control.name;
      controls.push_back(found);
    }
    // Every control, and every label and line, lies inside the dialog and clear of the others,
    // at the default size and grown; the lists take the room gained.
    auto places = [&] {
      // Every direct child, unnamed labels and lines included, is labelled by object name plus
      // class name, so a failure names both sides of an overlap.
      std::vector<std::pair<QString, QRect>> out;
      for (QWidget* child : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        out.emplace_back(child->objectName() + " " + child->metaObject()->className(),
                         InDialog(child, d.get()));
      }
      return out;
    };
    // The base rectangles are taken before any resize; the growth checks below compare against
    // them.
    std::vector<QRect> at_base;
    for (QWidget* control : controls) at_base.push_back(InDialog(control, d.get()));
    // Checked twice: at the default size and 240 by 160 pixels larger. The second pass leaves the
    // dialog enlarged for the growth checks.
    for (const QSize grown : {base, base + QSize(240, 160)}) {
      SCOPED_TRACE(grown.width());
      d->resize(grown);
      QApplication::processEvents();
      // If the enlarged size were refused, every check after it would measure the wrong dialog, so
      // this stops the case.
      ASSERT_EQ(d->size(), grown);
      const auto all = places();
      // Each child must lie inside the dialog; starting `j` at `i + 1` tests each pair of children
      // once.
      for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(d->rect().contains(all[i].second)) << all[i].first.toStdString();
        for (size_t j = i + 1; j < all.size(); ++j) {
          EXPECT_FALSE(all[i].second.intersects(all[j].second))
              << all[i].first.toStdString() << " / " << all[j].first.toStdString();
        }
      }
    }
    // The dialog is still at the enlarged size here. For example, a kBoth list that was 200 pixels
    // high must now be exactly 360, taking all of the added height, while its width only has to
    // increase.
    for (size_t k = 0; k < controls.size(); ++k) {
      const QRect now = InDialog(controls[k], d.get());
      const char* name = c.tab_order[k].name;
      switch (c.tab_order[k].grows) {
        case Grows::kNot:
          EXPECT_EQ(now.size(), at_base[k].size()) << name;
          break;
        case Grows::kWidth:
          EXPECT_GT(now.width(), at_base[k].width()) << name;
          EXPECT_EQ(now.height(), at_base[k].height()) << name;
          break;
        case Grows::kBoth:
          EXPECT_GT(now.width(), at_base[k].width()) << name;
          EXPECT_EQ(now.height(), at_base[k].height() + 160) << name;
          break;
      }
    }
    // A list of files gains more width than the folders beside it.
    if (d->name_list()) {
      // Both widths are reduced by a twip amount, converted with Px, before they are compared, so
      // the check is on growth beyond those amounts rather than on raw widths. The export dialog
      // has no name list and skips this.
      EXPECT_GT(d->name_list()->width() - Px(3255), d->folder_list()->width() - Px(2415));
    }
    // Squeezed, it keeps its default size.
    d->resize(base / 2);
    // Asking for half the size is clamped by the minimum size, so the dialog stays at its default.
    EXPECT_EQ(d->size(), base);

    // The user starts in the list to pick from; Tab goes through the named controls in the
    // table's order: from the folders to the files, the drives last.
    EXPECT_EQ(d->focusWidget()->objectName(), c.focus);
    // Rotating puts the focused control first. For the open dialog {Dir1, List1, CmdOpen,
    // CmdCancel, Drive1} becomes {List1, CmdOpen, CmdCancel, Drive1, Dir1}.
    auto first = std::find(controls.begin(), controls.end(), d->focusWidget());
    ASSERT_NE(first, controls.end());
    std::rotate(controls.begin(), first, controls.end());
    std::vector<QWidget*> reached = {controls[0]};
    // Unnamed widgets in the focus chain are skipped. The walk stops when the chain comes back to
    // the start or when every named control has been met.
    for (QWidget* x = controls[0]->nextInFocusChain();
         x != controls[0] && reached.size() < controls.size(); x = x->nextInFocusChain()) {
      if (std::find(controls.begin(), controls.end(), x) != controls.end()) reached.push_back(x);
    }
    EXPECT_EQ(reached, controls);

    auto* action = d->findChild<QPushButton*>(c.action);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), c.action_caption);
    // The action button is the default and Cancel is not, so Enter in the dialog means the action.
    EXPECT_TRUE(action->isDefault());
    EXPECT_EQ(d->cancel_button()->text(), "&Cancel");
    EXPECT_FALSE(d->cancel_button()->isDefault());

    // The file list is never seen, so it is no control at all: nothing lies hidden beneath the
    // name list. The export dialog has neither.
    EXPECT_EQ(d->findChild<QWidget*>("File1"), nullptr);
    // Every direct child is shown, so no control is hidden under another.
    for (QWidget* child : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      EXPECT_TRUE(child->isVisible()) << child->objectName().toStdString();
    }
    if (c.kind == Kind::kExport) {
      EXPECT_EQ(d->file_list(), nullptr);
      EXPECT_EQ(d->findChild<QWidget*>("List1"), nullptr);
    } else {
      ASSERT_NE(d->file_list(), nullptr);
      // Single selection and no sorting of its own: the name list keeps the order in which the
      // file list gives the names.
      EXPECT_EQ(d->name_list()->selectionMode(), QAbstractItemView::SingleSelection);
      EXPECT_FALSE(d->name_list()->isSortingEnabled());
    }
  }
}

// Three starting folders are tried. The game prefix ends with a separator, but the folder shown is
// without it. An empty start and a folder that does not exist both fall back to the current
// working folder.
TEST_F(PickerTest, LoadingStartsInTheGameFolderOrElseTheWorkingFolder) {
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  const QString game = Folder(game_.path());
  const QString cwd = QDir::currentPath();
  const std::pair<std::string, QString> cases[] = {
      {game_.prefix(), game},
      {"", cwd},
      {(game_ / "no such folder").string() + "/", cwd},
  };
  for (const auto& [bg, expected] : cases) {
    SCOPED_TRACE(bg);
    auto w = Start();
    for (Kind kind : {Kind::kOpen, Kind::kImport, Kind::kExport}) {
      // The same fallback must hold for each kind, open, import and export alike.
      auto d = Make(kind, *w, fs_, prompts_, bg);
      EXPECT_EQ(d->folder_list()->path(), expected);
      EXPECT_EQ(d->ChosenFolder(), expected);
      const auto drives = d->drive_list()->drives();
      // DriveHolding returns the index of the drive whose mount point holds the folder, or a
      // negative number when none does; the drive box must show that drive.
      const int holding = DriveHolding(drives, expected.toStdString());
      ASSERT_GE(holding, 0);
      EXPECT_EQ(d->drive_list()->MountPoint().toStdString(),
                drives[static_cast<size_t>(holding)].mount_point);
      // Only the open and import dialogs have a file list, and it must point at the same folder.
      if (d->file_list()) {
        EXPECT_EQ(d->file_list()->path(), expected);
      }
    }
    if (bg == game_.prefix()) {
      // A fresh open dialog is built just for this check; it is destroyed at the end of the
      // statement.
      EXPECT_EQ(Entries(Make(Kind::kOpen, *w, fs_, prompts_, bg)->name_list()), QStringList{"SW1H01.ITM"});
    }
  }
  // Falling back to the working folder shows no message.
  EXPECT_TRUE(prompts_.shown.empty());
}

// The names cover case variants, dot-files, a bare "ITM", trailing extensions and package files. A
// folder named DIR.ITM is added below, to show that only files count.
TEST_F(PickerTest, NameListKeepsOnlyTheDialogsFileTypeInFileListOrder) {
  for (const char* name : {"x.itm", "x.Itm", ".ITM", "A.ITM", "X.ITM.BAK", ".secret.itm", "_.itm",
                           "ITM", "README.txt", "ring.kpx", "b.KPX", "z.Kpx.old"}) {
    WriteFile(game_ / name, "x");
  }
  std::filesystem::create_directory(game_ / "DIR.ITM");
  auto w = Start();
  auto opened = Make(Kind::kOpen, *w, fs_, prompts_);
  PickerDialog& open = *opened;
  // Only names ending in .itm, in any case, with something before the dot and no leading dot, are
  // kept. The order matches the file list's: "_.itm" comes after the letters, and "x.Itm" comes
  // before "x.itm".
  EXPECT_EQ(Entries(open.name_list()), (QStringList{"A.ITM", "x.Itm", "x.itm", "_.itm"}));
  // A fresh list has nothing selected, so ChosenName starts empty.
  EXPECT_TRUE(open.name_list()->selectedItems().isEmpty());
  EXPECT_TRUE(open.ChosenName().isEmpty());
  // The file list leaves out dot-files and folders but keeps every other file, whatever its type.
  EXPECT_EQ(
      open.file_list()->names(),
      (std::vector<std::string>{"A.ITM", "b.KPX", "Dialog.tlk", "ITM", "README.txt", "ring.kpx",
                                "x.Itm", "x.itm", "X.ITM.BAK", "z.Kpx.old", "_.itm"}));
  // The import dialog keeps .kpx in any case but not "z.Kpx.old", whose last extension is
  // something else.
  EXPECT_EQ(Entries(Make(Kind::kImport, *w, fs_, prompts_)->name_list()),
            (QStringList{"b.KPX", "ring.kpx"}));

  // A refresh after a selection leaves nothing selected.
  open.name_list()->item(1)->setSelected(true);
  // ChosenName follows the selection; after a refresh the same four names remain and none of them
  // is selected.
  EXPECT_EQ(open.ChosenName(), "x.Itm");
  open.RefreshNameList();
  EXPECT_TRUE(open.name_list()->selectedItems().isEmpty());
  EXPECT_EQ(open.name_list()->count(), 4);
}

// In a folder with no file of the dialog's type, the name list holds exactly one entry, the kind's
// empty-list text; moving into a folder that does hold one replaces it.
TEST_F(PickerTest, FolderWithoutTheFileTypeShowsTheEmptyListText) {
  const std::pair<Kind, QString> cases[] = {{Kind::kOpen, "No ITM files here"},
                                            {Kind::kImport, "No KPX files here"}};
  WriteFile(game_ / "README.txt", "x");
  std::filesystem::create_directory(game_ / "one");
  WriteFile(game_ / "one" / "only.itm", "x");
  WriteFile(game_ / "one" / "only.kpx", "x");
  auto w = Start();
  for (const auto& [kind, text] : cases) {
    auto d = Make(kind, *w, fs_, prompts_);
    EXPECT_EQ(Entries(d->name_list()), QStringList{text});
    EXPECT_EQ(d->EmptyListText(), text);
    ASSERT_EQ(d->folder_list()->SetPath(Folder(game_ / "one")), FolderList::Move::kMoved);
    EXPECT_EQ(d->name_list()->count(), 1);
    // The one entry in "one" is its file, not the empty-list text, and a refreshed list starts
    // with nothing selected.
    EXPECT_NE(d->name_list()->item(0)->text(), text);
    EXPECT_TRUE(d->name_list()->selectedItems().isEmpty());
  }
}

// The ".hidden" folder must not appear in the tree, so the game folder shows one child.
TEST_F(PickerTest, FolderListGoesIntoAndOutOfFoldersByMouseAndKeyboard) {
  std::filesystem::create_directories(game_ / "Override" / "deeper");
  std::filesystem::create_directory(game_ / ".hidden");
  WriteFile(game_ / "Override" / "RING.ITM", "x");
  WriteFile(game_ / "TOP.ITM", "x");
  auto w = Start();
  w->show();
  OpenDialog d(w.get(), fs_, prompts_, w->game_folder(), [](const FileForm&) { return false; });
  d.show();
  QApplication::processEvents();
  int changes = 0;
  // Counts folder openings only: selecting with a click or an arrow key must leave it at 0. A
  // double click, Enter and two Backspaces bring it to 4.
  QObject::connect(d.folder_list(), &FolderList::folderChanged, [&] { ++changes; });

  // The folders from the root down to the game folder, then its visible subfolders.
  QTreeWidgetItem* current = d.folder_list()->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text(0), Folder(game_.path().filename()));
  ASSERT_EQ(current->childCount(), 1);
  QTreeWidgetItem* override_item = current->child(0);
  EXPECT_EQ(override_item->text(0), "Override");

  // A single click selects the folder and shows its files; the arrow keys too. A double click
  // opens it.
  const QPoint at = d.folder_list()->visualItemRect(override_item).center();
  // A single click moves only the selection: path() stays the opened folder, while ChosenFolder
  // and the names follow the selected one.
  QTest::mouseClick(d.folder_list()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(d.folder_list()->path(), Folder(game_.path()));
  EXPECT_EQ(d.ChosenFolder(), Folder(game_ / "Override"));
  EXPECT_EQ(Entries(d.name_list()), QStringList{"RING.ITM"});
  QTest::keyClick(d.folder_list(), Qt::Key_Up);
  EXPECT_EQ(d.ChosenFolder(), Folder(game_.path()));
  EXPECT_EQ(Entries(d.name_list()), QStringList{"TOP.ITM"});
  QTest::keyClick(d.folder_list(), Qt::Key_Down);
  EXPECT_EQ(d.ChosenFolder(), Folder(game_ / "Override"));
  EXPECT_EQ(Entries(d.name_list()), QStringList{"RING.ITM"});
  EXPECT_EQ(changes, 0);
  // A double click on the same point opens Override, and the file list moves with it.
  QTest::mouseDClick(d.folder_list()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(d.folder_list()->path(), Folder(game_ / "Override"));
  EXPECT_EQ(Entries(d.name_list()), QStringList{"RING.ITM"});
  EXPECT_EQ(d.file_list()->path(), Folder(game_ / "Override"));

  // Keyboard: down to "deeper", Enter opens it; Backspace goes back up.
  d.folder_list()->setFocus();
  // With Override open and current, Down moves to its only child, "deeper".
  QTest::keyClick(d.folder_list(), Qt::Key_Down);
  EXPECT_EQ(d.folder_list()->currentItem()->text(0), "deeper");
  QTest::keyClick(d.folder_list(), Qt::Key_Return);
  EXPECT_EQ(d.folder_list()->path(), Folder(game_ / "Override" / "deeper"));
  EXPECT_EQ(Entries(d.name_list()), QStringList{"No ITM files here"});
  // Each Backspace goes up one level, from "deeper" to Override and then to the game folder.
  QTest::keyClick(d.folder_list(), Qt::Key_Backspace);
  QTest::keyClick(d.folder_list(), Qt::Key_Backspace);
  EXPECT_EQ(d.folder_list()->path(), Folder(game_.path()));
  EXPECT_EQ(Entries(d.name_list()), QStringList{"TOP.ITM"});
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(d.isVisible());  // Enter on a folder opens it and does not press Open
  EXPECT_TRUE(prompts_.shown.empty());
}

// The export dialog is used here because the test needs only the folder list.
TEST_F(PickerTest, RootHasNoParentAndIsShownWithItsSeparator) {
  auto w = Start();
  auto d = Make(Kind::kExport, *w, fs_, prompts_);
  ASSERT_EQ(d->folder_list()->SetPath("/"), FolderList::Move::kMoved);
  EXPECT_EQ(d->folder_list()->path(), "/");
  EXPECT_EQ(d->folder_list()->topLevelItem(0)->text(0), "/");
  // Going up from the root leaves the path where it was.
  d->folder_list()->GoUp();
  EXPECT_EQ(d->folder_list()->path(), "/");
}

// Drives that cannot be reached, and one that is no folder at all.
TEST_F(PickerTest, PickingADriveThatCannotBeReadSaysDeviceUnavailableAndChangesNothing) {
  // Three extra drives are tried: a mount point that does not exist, a folder whose listing the
  // forwarding file system fails, and a plain file.
  std::filesystem::create_directory(game_ / "unlistable");
  WriteFile(game_ / "a file", "x");
  WriteFile(game_ / "SW1H01.ITM", "x");
  const std::string unlistable = (game_ / "unlistable").string();
  // Only the "unlistable" path fails; every other listing goes to the real file system.
  fs_.list_folder = [&](const std::string& p) -> Result<std::vector<FolderEntry>> {
    if (p == unlistable) return Status::Error("Could not read the folder unlistable: I/O error");
    return RealFileSystem().ListFolder(p);
  };
  const std::pair<std::string, bool> cases[] = {
      {(game_ / "not mounted").string(), true},
      {unlistable, true},
      {(game_ / "a file").string(), false},  // another failure: passed over in silence
  };
  auto w = Start();
  for (Kind kind : {Kind::kOpen, Kind::kImport, Kind::kExport}) {
    for (const auto& [mount, unavailable] : cases) {
      SCOPED_TRACE(mount);
      prompts_.shown.clear();
      auto d = Make(kind, *w, fs_, prompts_);
      auto drives = d->drive_list()->drives();
      // The extra drive goes at the end of the drive list, so its index is the last one.
      drives.push_back({mount, "STICK"});
      d->drive_list()->SetDrives(drives);
      // The state before the pick is recorded; the export dialog has no name list, so its names
      // stay empty.
      const QString folder = d->folder_list()->path();
      const QStringList names = d->name_list() ? Entries(d->name_list()) : QStringList();
      const int picked = static_cast<int>(drives.size()) - 1;
      d->drive_list()->setCurrentIndex(picked);
      if (unavailable) {
        // An unreachable drive gives one OK-only error with a beep, and nothing more.
        ASSERT_EQ(prompts_.shown.size(), 1u);
        EXPECT_EQ(prompts_.shown[0].text, "Device Unavailable");
        EXPECT_EQ(prompts_.shown[0].title, "Error");
        EXPECT_TRUE(prompts_.shown[0].beep);
        EXPECT_EQ(prompts_.shown[0].buttons, Buttons::kOk);
      } else {
        EXPECT_TRUE(prompts_.shown.empty());
      }
      // The drive box stays on the drive picked even though the folder does not move.
      EXPECT_EQ(d->drive_list()->currentIndex(), picked);
      EXPECT_EQ(d->folder_list()->path(), folder);
      if (d->name_list()) {
        EXPECT_EQ(Entries(d->name_list()), names);
        EXPECT_EQ(d->file_list()->path(), folder);
      }
    }
  }
}

// A temporary folder stands in for a mounted drive; picking it opens its mount point and relists
// the names.
TEST_F(PickerTest, PickingADriveMovesToItsMountPointAndRefreshesTheNames) {
  TempFolder stick;
  WriteFile(stick / "FROMUSB.ITM", "x");
  auto w = Start();
  OpenDialog d(w.get(), fs_, prompts_, w->game_folder(), [](const FileForm&) { return false; });
  auto drives = d.drive_list()->drives();
  drives.push_back({stick.path().string(), "STICK"});
  d.drive_list()->SetDrives(drives);
  // The item text only has to contain the label "STICK".
  EXPECT_NE(d.drive_list()->itemText(d.drive_list()->count() - 1).indexOf("STICK"), -1);
  d.drive_list()->setCurrentIndex(d.drive_list()->count() - 1);
  EXPECT_EQ(d.folder_list()->path(), Folder(stick.path()));
  EXPECT_EQ(Entries(d.name_list()), QStringList{"FROMUSB.ITM"});
  EXPECT_TRUE(prompts_.shown.empty());
}

// An arrow key on the drives opens their list and switches nothing; the drive changes once the
// user picks it there.
TEST_F(PickerTest, AnArrowKeyOnTheDrivesOpensTheirListWithoutSwitching) {
  TempFolder stick;
  auto w = Start();
  OpenDialog d(w.get(), fs_, prompts_, w->game_folder(), [](const FileForm&) { return false; });
  auto drives = d.drive_list()->drives();
  // The extra drives before and after the current one give Up and Down a neighbour to switch to,
  // if the box did switch.
  drives.insert(drives.begin(), {stick.path().string(), "STICK"});
  drives.push_back({stick.path().string(), "STICK"});
  d.drive_list()->SetDrives(drives);
  // Inserting at the front shifts the indexes, so the game folder's drive is selected again before
  // the baseline is read.
  d.drive_list()->SelectDriveOf(Folder(game_.path()));
  d.show();
  const int drive = d.drive_list()->currentIndex();
  const QString folder = d.folder_list()->path();
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
    d.drive_list()->setFocus();
    QTest::keyClick(d.drive_list(), key);
    EXPECT_EQ(d.drive_list()->currentIndex(), drive);
    EXPECT_EQ(d.folder_list()->path(), folder);
    // The key opens the popup instead of switching drives; it is hidden again before the next key
    // is tried.
    EXPECT_TRUE(d.drive_list()->view()->isVisible());
    d.drive_list()->hidePopup();
  }
}

TEST_F(PickerTest, FolderThatCanNoLongerBeReadShowsAnEmptyListQuietly) {
  std::filesystem::create_directories(game_ / "Override" / "gone");
  WriteFile(game_ / "Override" / "RING.ITM", "x");
  auto w = Start();
  OpenDialog d(w.get(), fs_, prompts_, w->game_folder(), [](const FileForm&) { return false; });
  ASSERT_EQ(d.folder_list()->SetPath(Folder(game_ / "Override")), FolderList::Move::kMoved);
  ASSERT_EQ(Entries(d.name_list()), QStringList{"RING.ITM"});

  // A subfolder removed after it was listed: opening it leaves the list where it was, without
  // the folder that went.
  std::filesystem::remove(game_ / "Override" / "gone");
  // The tree still shows "gone" from before its removal; opening it fails, and the child is
  // dropped from the tree.
  d.folder_list()->setCurrentItem(d.folder_list()->currentItem()->child(0));
  d.folder_list()->OpenSelected();
  EXPECT_EQ(d.folder_list()->path(), Folder(game_ / "Override"));
  EXPECT_EQ(d.folder_list()->currentItem()->childCount(), 0);

  // The current folder itself removed: the next refresh shows the empty-list text.
  std::filesystem::remove_all(game_ / "Override");
  // A refresh is called directly, after the opened folder itself has gone; the empty-list text is
  // shown, with no message.
  d.OnFolderChanged();
  EXPECT_EQ(Entries(d.name_list()), QStringList{"No ITM files here"});
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(PickerTest, CancelEscapeAndTheCloseButtonLeaveTheProgramStateAsItWas) {
  std::filesystem::create_directory(game_ / "Override");
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  enum class How { kCancel, kEscape, kClose };
  TempFolder elsewhere;
  WriteFile(elsewhere / "RING.ITM", MakeItem({0, 0, 0, 0}));
  auto w = Start();
  w->show();
  // An item opened from outside the game folder, with unsaved typing, makes the snapshot cover
  // dirty state, which no way of dismissing the dialog may change.
  ASSERT_TRUE(w->OpenItem((elsewhere / "RING.ITM").string(), "RING.ITM"));
  testing::TypeAtEnd(Box(*w, 2), "edited, not saved");
  const Snapshot before = testing::Take(*w);
  for (Kind kind : {Kind::kOpen, Kind::kImport, Kind::kExport}) {
    for (How how : {How::kCancel, How::kEscape, How::kClose}) {
      // One trace number per combination: kind times ten plus how, so import closed with Escape is
      // 11.
      SCOPED_TRACE(static_cast<int>(kind) * 10 + static_cast<int>(how));
      // Releasing the dialog and watching it through QPointer shows whether closing it deletes it;
      // the ASSERT below requires it to survive, and it is then deleted here.
      PickerDialog* d = Make(kind, *w, fs_, prompts_).release();
      QPointer<PickerDialog> alive(d);
      d->show();
      QApplication::processEvents();
      // Browsing and selecting first gives each dismissal a choice it must throw away.
      d->folder_list()->SetPath(Folder(game_ / "Override"));
      if (d->name_list() && d->name_list()->count() > 0) d->name_list()->item(0)->setSelected(true);
      switch (how) {
        case How::kCancel:
          QTest::mouseClick(d->cancel_button(), Qt::LeftButton);
          break;
        case How::kEscape:
          QTest::keyClick(d, Qt::Key_Escape);
          break;
        case How::kClose:
          d->close();
          break;
      }
      ASSERT_TRUE(alive);
      EXPECT_FALSE(d->isVisible());
      EXPECT_EQ(d->result(), QDialog::Rejected);
      EXPECT_EQ(testing::Take(*w), before);
      EXPECT_TRUE(w->isVisible());
      delete d;
    }
  }
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(PickerTest, EveryOpeningStartsAgainAtTheGameFolder) {
  std::filesystem::create_directory(game_ / "Override");
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  auto w = Start();
  w->show();
  // An item is opened so that the export command has something to export.
  ASSERT_TRUE(w->OpenItem((game_ / "SW1H01.ITM").string(), "SW1H01.ITM"));  // for the export
  const QString game = Folder(game_.path());
  const QString elsewhere = Folder(game_ / "Override");
  // Each dialog must open at the game folder; it then moves elsewhere, and the next opening must
  // be back at the game folder.
  auto browse_away = [&](PickerDialog& d) {
    EXPECT_EQ(d.folder_list()->path(), game);
    d.folder_list()->SetPath(elsewhere);
  };
  auto at_game = [&](PickerDialog& d) { EXPECT_EQ(d.folder_list()->path(), game); };
  auto open = [&] { Action(*w, "MNUopen")->trigger(); };
  auto import = [&] { Action(*w, "MNUimport")->trigger(); };
  EXPECT_TRUE(testing::WhileModal<OpenDialog>(open, browse_away));
  EXPECT_TRUE(testing::WhileModal<OpenDialog>(open, at_game));
  EXPECT_TRUE(testing::WhileModal<ImportDialog>(import, browse_away));
  EXPECT_TRUE(testing::WhileModal<ImportDialog>(import, at_game));

  // The export dialog too, as long as no export was written.
  auto exp = [&] { Action(*w, "MNUexport")->trigger(); };
  // No export is written here, so the export dialog also opens at the game folder again.
  EXPECT_TRUE(testing::WhileModal<ExportDialog>(exp, browse_away));
  EXPECT_TRUE(testing::WhileModal<ExportDialog>(exp, at_game));
  EXPECT_TRUE(prompts_.shown.empty());
}

// What a screen reader finds: each picker by its name, and no list the user cannot see. The drive
// box's own list is there only while it is dropped down, so it is read through the box.
TEST_F(PickerTest, AScreenReaderFindsEachPickerByNameAndNoUnseenList) {
  auto w = Start();
  w->show();
  for (Kind kind : {Kind::kOpen, Kind::kImport, Kind::kExport}) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto d = Make(kind, *w, fs_, prompts_);
    d->show();
    QApplication::processEvents();
    QStringList found;
    // Combo boxes and lists are recorded and not descended into; every other node has its children
    // walked.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
      if (!a) return;
      const QString name = a->text(QAccessible::Name);
      switch (a->role()) {
        case QAccessible::ComboBox:
          // Where a box's name is its value (Linux), its label comes as its description.
          found << "drop-down " + (name == "Drive" ? name : a->text(QAccessible::Description));
          // The combo box's popup list must be reachable as its first child.
          ASSERT_GE(a->childCount(), 1);
          EXPECT_EQ(a->child(0)->role(), QAccessible::List);
          found << "its list " + a->child(0)->text(QAccessible::Name);
          return;
        case QAccessible::List:
        case QAccessible::Tree:
          found << QString(a->role() == QAccessible::List ? "list " : "tree ") + name +
                       (a->state().invisible ? " (unseen)" : "");
          return;
        default:
          for (int i = 0; i < a->childCount(); ++i) walk(a->child(i));
      }
    };
    walk(QAccessible::queryAccessibleInterface(d.get()));
    // Both lists are sorted, so the order of the walk does not matter.
    found.sort();
    QStringList expected = {"drop-down Drive", "its list Drive", "tree Folders"};
    if (kind != Kind::kExport) expected << "list Files";
    if (kind == Kind::kImport) {
      expected << "drop-down Package code page"
               << "its list Package code page";
    }
    expected.sort();
    EXPECT_EQ(found, expected);
  }
}

// A double click on a listed file, or Enter with it selected, does what the action button does,
// once; on the empty-list text neither does anything.
TEST_F(PickerTest, DoubleClickOrEnterOnAFileDoesWhatTheActionButtonDoes) {
  WriteFile(game_ / "SW1H01.ITM", MakeItem({0, 0, 0, 0}));
  WriteFile(game_ / "GEM.KPX",
            *BuildPackage(MakeItem({0, 0, 0, 0}), {"a", "b", "c", "d"}, "GEM.KPX"));
  std::filesystem::create_directory(game_ / "empty");
  auto w = Start();
  w->show();
  enum class How { kDoubleClick, kEnter };
  const std::pair<Kind, QString> cases[] = {{Kind::kOpen, "SW1H01.ITM"},
                                            {Kind::kImport, "GEM.KPX"}};
  for (How how : {How::kDoubleClick, How::kEnter}) {
    for (const auto& [kind, file] : cases) {
      SCOPED_TRACE(file.toStdString() + (how == How::kEnter ? " by Enter" : " by double click"));
      // A dialog whose command takes the file chosen.
      std::string taken;
      std::unique_ptr<PickerDialog> d;
      if (kind == Kind::kOpen) {
        d = std::make_unique<OpenDialog>(w.get(), fs_, prompts_, w->game_folder(),
                                         [&](const FileForm& form) {
                                           taken = form.name;
                                           return true;
                                         });
      } else {
        ImportStart start;
        start.folder = w->game_folder();
        d = std::make_unique<ImportDialog>(w.get(), fs_, prompts_, start,
                                           [&](const ImportForm& form) {
                                             taken = form.package;
                                             return true;
                                           });
      }
      d->show();
      QApplication::processEvents();
      // Counting the action button's clicked signal shows that a double click or Enter goes
      // through the button exactly once.
      int actions = 0;
      QObject::connect(d->action_button(), &QPushButton::clicked, [&] { ++actions; });
      auto choose = [&](const QString& name) {
        QListWidget* list = d->name_list();
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // A double click as the system delivers it: a click, then the second press.
        const QPoint at = list->visualItemRect(found.front()).center();
        // The first click selects the item, as real input does, before the second press or Return.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (how == How::kDoubleClick) {
          QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else {
          QTest::keyClick(list, Qt::Key_Return);
        }
      };
      // The empty-list entry is tried only by double click: it must neither close the dialog nor
      // press the button.
      ASSERT_EQ(d->folder_list()->SetPath(Folder(game_ / "empty")), FolderList::Move::kMoved);
      if (how == How::kDoubleClick) {
        choose(d->EmptyListText());
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(actions, 0);
      }
      ASSERT_EQ(d->folder_list()->SetPath(Folder(game_.path())), FolderList::Move::kMoved);
      // Back in the game folder, the real file closes the dialog as accepted, with one button
      // press and its name passed to the command.
      choose(file);
      EXPECT_FALSE(d->isVisible());
      EXPECT_EQ(d->result(), QDialog::Accepted);
      EXPECT_EQ(actions, 1);
      EXPECT_EQ(taken, file.toStdString());
    }
  }
  // Neither path shows any message.
  EXPECT_TRUE(prompts_.shown.empty());
}

}  // namespace
}  // namespace varnelle
