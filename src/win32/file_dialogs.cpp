/*
 * Builds the open, import and export dialogs on Dialog, each around a FolderPicker that owns the
 * drive box and the folder list and reports when its folder moved. Each CreateControls adds its
 * controls in tab order, starts the picker at the first folder and fills what depends on that
 * folder. OnCommand and OnMessage give the picker's notifications to the picker first and refresh
 * the dialog's own view when it reports a move. The open and import dialogs keep names_, the names
 * FillNameList put in their list, so that a list index maps back to a name. The action button
 * hands the filled form to the editor's action and ends the dialog only when that action returns
 * true.
 */
#include "win32/file_dialogs.h"

#include <commctrl.h>

#include "editor/file_pickers.h"
#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

// The name selected in a name list, as the file system spells it; empty when none is, or when
// the empty-list text is.
std::string SelectedName(HWND list, const std::vector<std::string>& names) {
  // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected.
  const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // The size check also rejects the empty-list text: with no names the list holds only that text
  // at index 0, and 0 >= 0 gives "".
  if (index < 0 || static_cast<size_t>(index) >= names.size()) return {};
  return names[static_cast<size_t>(index)];
}

// LBS_NOTIFY makes the list send the selection-change and double-click notifications the dialogs
// act on. LBS_NOINTEGRALHEIGHT lets it fill exactly the height Layout gives it rather than a whole
// number of rows.
HWND AddNameList(HWND dialog) {
  return AddControl(dialog, WC_LISTBOXW, L"",
                    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, kNameList,
                    WS_EX_CLIENTEDGE);
}

// Places a label and the list below it; the last 9 units of the label's height hold its text.
void PlaceWithLabel(const Look& look, HWND label, HWND control, int x, int y, int width,
                    int height) {
  // Example: y 5 and height 140 put the label from 5 to 14 and the list at 15, 130 units tall, so
  // the pair ends where a lone control of height 140 would.
  look.Place(label, x, y, width, 9);
  look.Place(control, x, y + 10, width, height - 10);
}

// Label ids: the controls after them; the dialog looks them up by id only to place them.
constexpr int kDriveLabel = 201;
// These stay apart from the FileDialogControl ids (101 to 107, IDOK, IDCANCEL), so that Item finds
// each control by its own id.
constexpr int kFolderLabel = 202;
constexpr int kNameLabel = 203;
constexpr int kItemNameLabel = 204;
constexpr int kCodePageLabel = 205;

// Shown as the list's only row when the folder holds no item file, and named again in the sentence
// that tells the user nothing was chosen.
constexpr char kNoItemFiles[] = "No ITM files here";

}  // namespace

// --- Open ---------------------------------------------------------------------------------

OpenDialog::OpenDialog(FileSystem& fs, Prompts& prompts, std::string start_folder, Action open)
    : Dialog(L"Open Item File", 270, 180, false),
      fs_(fs),
      prompts_(prompts),
      start_folder_(std::move(start_folder)),
      open_(std::move(open)),
      picker_(fs, prompts) {}

void OpenDialog::CreateControls() {
  // The tab order goes down each column, the left one first: the folders, the drives, the files,
  // Open and Cancel. The user starts in the list of files, on its first file, or in the folders
  // when this one holds no item file.
  AddLabel(hwnd(), L"Fol&ders:", kFolderLabel);
  picker_.CreateFolderList(hwnd(), kFolderList);
  AddLabel(hwnd(), L"Dri&ves:", kDriveLabel);
  picker_.CreateDriveBox(hwnd(), kDriveBox);
  AddLabel(hwnd(), L"&Files:", kNameLabel);
  HWND names = AddNameList(hwnd());
  AddButton(hwnd(), L"&Open", kActionButton, true);
  AddButton(hwnd(), L"&Cancel", kCancelButton);
  // Refresh reads picker_.path(), so the picker is started first; the selection and focus come
  // after, once names_ says whether the folder holds any item file.
  picker_.Start(start_folder_);
  Refresh();
  // Index 0 is a file only because names_ is not empty; otherwise it would be the empty-list text.
  if (!names_.empty()) SendMessageW(names, LB_SETCURSEL, 0, 0);
  SetFocus(names_.empty() ? picker_.folder_list() : names);
}

void OpenDialog::Layout(int width, int height) {
  // Two columns with 5-unit margins, the left taking 45 percent of what the margins leave. At the
  // starting width 270: column 255 * 45 / 100 = 114, right 124, right_width 141, and each button
  // (141 - 5) / 2 = 68.
  const int column = (width - 15) * 45 / 100;
  const int right = 5 + column + 5;
  const int right_width = width - right - 5;
  PlaceWithLabel(look(), Item(kFolderLabel), Item(kFolderList), 5, 5, column, height - 40);
  look().Place(Item(kDriveLabel), 5, height - 33, column, 9);
  // The drive box sits in the last 33 units under the folder list; its height of 120 is the combo
  // box with its list dropped down.
  look().Place(Item(kDriveBox), 5, height - 23, column, 120);
  PlaceWithLabel(look(), Item(kNameLabel), Item(kNameList), right, 5, right_width, height - 40);
  const int button = (right_width - 5) / 2;
  look().Place(Item(kActionButton), right, height - 23, button, 14);
  look().Place(Item(kCancelButton), right + button + 5, height - 23, button, 14);
}

void OpenDialog::Refresh() {
  // The names given back replace names_, so list indexes keep matching them after each change of
  // folder.
  names_ = FillNameList(fs_, Item(kNameList), picker_.path(), ".ITM", kNoItemFiles);
}

bool OpenDialog::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kDriveBox:
      // The picker says whether its folder moved; the file list is rebuilt only then.
      if (picker_.OnDriveBox(code)) Refresh();
      return true;
    case kFolderList:
      if (picker_.OnFolderList(code)) Refresh();
      return true;
    case kNameList:
      // A double click on a file opens it, as Enter does.
      if (code == LBN_DBLCLK) PostMessageW(hwnd(), WM_COMMAND, kActionButton, 0);
      return true;
    case kActionButton: {
      // Enter in the folder list opens the folder.
      if (GetFocus() == picker_.folder_list()) {
        if (picker_.OpenSelected()) Refresh();
        return true;
      }
      const std::string name = SelectedName(Item(kNameList), names_);
      if (name.empty()) {
        // Nothing selected, or the list shows that the folder holds no item file.
        prompts_.Show({"Open Item File",
                       NothingSelectedSentence(names_.empty(), kNoItemFiles, "an item file")});
        // The focus goes back to where the user can choose: the first file, or the folders when
        // there is no file to choose.
        SetFocus(names_.empty() ? picker_.folder_list() : Item(kNameList));
        if (!names_.empty()) SendMessageW(Item(kNameList), LB_SETCURSEL, 0, 0);
        return true;
      }
      // A false from the action leaves the dialog open for another try; the action has already
      // told the user why.
      if (open_({picker_.path(), name})) End(IDOK);
      return true;
    }
    default:
      return false;
  }
}

bool OpenDialog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) {
  bool moved = false;
  // The picker sees each message first; one it does not handle goes back to Dialog through the
  // false result.
  if (!picker_.OnDialogMessage(message, wparam, lparam, result, moved)) return false;
  if (moved) Refresh();
  return true;
}

// --- Import -------------------------------------------------------------------------------

ImportDialog::ImportDialog(FileSystem& fs, Prompts& prompts, ImportStart start, Action import)
    : Dialog(L"Import Item", 260, 222, true),
      fs_(fs),
      start_(std::move(start)),
      import_(std::move(import)),
      picker_(fs, prompts) {}

void ImportDialog::CreateControls() {
  // The tab order: the packages first, which have the focus, the buttons, the name and code
  // page, then the folders and drives.
  AddLabel(hwnd(), L"&Files:", kNameLabel);
  HWND names = AddNameList(hwnd());
  AddButton(hwnd(), L"&Cancel", kCancelButton);
  // Added after Cancel, so Tab reaches Cancel first.
  AddButton(hwnd(), L"&Import", kActionButton, true);
  AddLabel(hwnd(), L"Item &name:", kItemNameLabel);
  HWND item_name = AddControl(hwnd(), WC_EDITW, L"", ES_AUTOHSCROLL | WS_TABSTOP, kItemName,
                              WS_EX_CLIENTEDGE);
  // The name box takes at most 64 characters.
  SendMessageW(item_name, EM_SETLIMITTEXT, 64, 0);
  // The note under the name starts empty; ShowName writes it.
  AddLabel(hwnd(), L"", kItemNameNote);
  AddLabel(hwnd(), L"Package code &page:", kCodePageLabel);
  HWND code_pages = AddControl(hwnd(), WC_COMBOBOXW, L"",
                               CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kPackageCodePage);
  for (const std::string& name : start_.code_pages) {
    // With no CBS_SORT each string is appended, so `at` is its place in start_.code_pages order.
    // When no name equals start_.code_page nothing is selected, and the form later reads an empty
    // code page.
    const LRESULT at =
        SendMessageW(code_pages, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(name).c_str()));
    if (name == start_.code_page) SendMessageW(code_pages, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  // A disabled box still shows the code page selected, and the import form still reads it.
  EnableWindow(code_pages, start_.asks_code_page);
  AddLabel(hwnd(), L"Fol&ders:", kFolderLabel);
  picker_.CreateFolderList(hwnd(), kFolderList);
  AddLabel(hwnd(), L"Dri&ves:", kDriveLabel);
  picker_.CreateDriveBox(hwnd(), kDriveBox);
  picker_.Start(start_.folder);
  // Refresh already shows the name for no package; the loop then selects the package the command
  // started with, if this folder holds it, and shows that package's name instead.
  Refresh();
  for (size_t k = 0; k < names_.size(); ++k) {
    // An empty start_.package selects nothing.
    if (!start_.package.empty() && names_[k] == start_.package) {
      SendMessageW(names, LB_SETCURSEL, k, 0);
      PackageChosen();
    }
  }
  SetFocus(names);
}

void ImportDialog::Layout(int width, int height) {
  // At the starting width 260: column 245 * 45 / 100 = 110, right 120, right_width 135; lists =
  // 222 - 97 = 125, leaving 97 units below for the rows of drives, name, note and code page.
  const int column = (width - 15) * 45 / 100;
  const int right = 5 + column + 5;
  const int right_width = width - right - 5;
  const int lists = height - 97;
  PlaceWithLabel(look(), Item(kFolderLabel), Item(kFolderList), 5, 5, column, lists);
  PlaceWithLabel(look(), Item(kNameLabel), Item(kNameList), right, 5, right_width, lists);
  // Traced at height 222: y 135 holds the drives and the buttons, 165 the name, 180 the note two
  // lines tall, and 202 the code page.
  int y = 5 + lists + 5;
  look().Place(Item(kDriveLabel), 5, y, column, 9);
  look().Place(Item(kDriveBox), 5, y + 10, column, 120);
  const int button = (right_width - 5) / 2;
  look().Place(Item(kActionButton), right, y + 9, button, 14);
  look().Place(Item(kCancelButton), right + button + 5, y + 9, button, 14);
  y += 30;
  look().Place(Item(kItemNameLabel), 5, y + 2, column, 9);
  look().Place(Item(kItemName), right, y, right_width, 12);
  look().Place(Item(kItemNameNote), 5, y + 15, width - 10, 18);
  y += 37;
  look().Place(Item(kCodePageLabel), 5, y + 2, column, 9);
  look().Place(Item(kPackageCodePage), right, y, right_width, 120);
}

void ImportDialog::Refresh() {
  names_ = FillNameList(fs_, Item(kNameList), picker_.path(), ".KPX", "No KPX files here");
  // Rebuilding the list drops its selection, so the name and note are worked out again, here for
  // no package.
  PackageChosen();
}

std::string ImportDialog::ChosenName() const { return SelectedName(Item(kNameList), names_); }

// ImportNameFor turns the chosen package, "" for none, into the name to show, its note and whether
// Import may run.
void ImportDialog::PackageChosen() { ShowName(ImportNameFor(ChosenName())); }

void ImportDialog::ShowName(const ImportName& name) {
  // The box is rewritten only when its text differs, so a name the user typed that stays the same
  // is left as it is, caret included.
  if (WindowTextUtf8(Item(kItemName)) != name.name) SetWindowTextUtf8(Item(kItemName), name.name);
  SetWindowTextUtf8(Item(kItemNameNote), name.note);
  EnableWindow(Item(kActionButton), name.import_enabled);
}

bool ImportDialog::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kDriveBox:
      if (picker_.OnDriveBox(code)) Refresh();
      return true;
    case kFolderList:
      if (picker_.OnFolderList(code)) Refresh();
      return true;
    case kNameList:
      if (code == LBN_SELCHANGE) PackageChosen();
      if (code == LBN_DBLCLK) PostMessageW(hwnd(), WM_COMMAND, kActionButton, 0);
      return true;
    case kItemName:
      // EN_CHANGE also comes from ShowName rewriting the box; the focus check treats only changes
      // made while the box has the focus as typed, so a package chosen in the list does not feed
      // its own name back as typed text.
      if (code == EN_CHANGE && GetFocus() == Item(kItemName)) {
        ShowName(ImportNameTyped(ChosenName(), WindowTextUtf8(Item(kItemName))));
      }
      return true;
    case kActionButton: {
      if (GetFocus() == picker_.folder_list()) {
        if (picker_.OpenSelected()) Refresh();
        return true;
      }
      // Enter and the double click posted above reach here whatever the button's state, so this
      // check keeps a disabled Import from running.
      if (!IsWindowEnabled(Item(kActionButton))) return true;
      // No package when nothing is selected and when the empty-list text is: the import says so.
      if (import_({picker_.path(), ChosenName(), WindowTextUtf8(Item(kItemName)),
                   WindowTextUtf8(Item(kPackageCodePage))})) {
        End(IDOK);
      }
      return true;
    }
    default:
      return false;
  }
}

bool ImportDialog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) {
  bool moved = false;
  if (!picker_.OnDialogMessage(message, wparam, lparam, result, moved)) return false;
  if (moved) Refresh();
  return true;
}

// --- Export -------------------------------------------------------------------------------

ExportDialog::ExportDialog(FileSystem& fs, Prompts& prompts, std::string start_folder,
                           Action export_to,
                           std::function<std::string(const std::string& folder)> target)
    : Dialog(L"Export Item", 135, 200, true),
      start_folder_(std::move(start_folder)),
      export_to_(std::move(export_to)),
      target_(std::move(target)),
      picker_(fs, prompts) {}

void ExportDialog::CreateControls() {
  AddLabel(hwnd(), L"Fol&ders:", kFolderLabel);
  HWND folders = picker_.CreateFolderList(hwnd(), kFolderList);
  AddLabel(hwnd(), L"Dri&ves:", kDriveLabel);
  picker_.CreateDriveBox(hwnd(), kDriveBox);
  AddButton(hwnd(), L"&Cancel", kCancelButton);
  // Shows which file an export would write; ShowTarget fills it.
  AddLabel(hwnd(), L"", kExportFile);
  AddButton(hwnd(), L"&Export", kActionButton, true);
  picker_.Start(start_folder_);
  ShowTarget();
  SetFocus(folders);
}

void ExportDialog::ShowTarget() {
  // Without a target function the label stays empty.
  SetWindowTextW(Item(kExportFile), target_ ? ToWide(target_(picker_.chosen())).c_str() : L"");
}

void ExportDialog::Layout(int width, int height) {
  // At the starting size 135 by 200 the single column is 125 wide and the folder list 200 - 79 =
  // 121 tall; each button is (135 - 15) / 2 = 60, Cancel 5 units right of Export.
  PlaceWithLabel(look(), Item(kFolderLabel), Item(kFolderList), 5, 5, width - 10, height - 79);
  look().Place(Item(kDriveLabel), 5, height - 70, width - 10, 9);
  look().Place(Item(kDriveBox), 5, height - 60, width - 10, 120);
  look().Place(Item(kExportFile), 5, height - 43, width - 10, 20);
  const int button = (width - 15) / 2;
  look().Place(Item(kActionButton), 5, height - 19, button, 14);
  look().Place(Item(kCancelButton), 10 + button, height - 19, button, 14);
}

bool ExportDialog::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kDriveBox:
      // The target follows the folder selected, not only the one open, so it is shown again after
      // every notification, whether or not the picker moved.
      picker_.OnDriveBox(code);
      ShowTarget();
      return true;
    case kFolderList:
      picker_.OnFolderList(code);
      ShowTarget();
      return true;
    case kActionButton:
      // Enter in the folder list opens the folder; the Export button exports into the one
      // selected there.
      if (GetFocus() == picker_.folder_list() && picker_.OpenSelected()) return true;
      // When the folder list has the focus but nothing opened there, Enter falls through and
      // exports into the folder chosen.
      if (export_to_(picker_.chosen())) End(IDOK);
      return true;
    default:
      return false;
  }
}

bool ExportDialog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) {
  bool moved = false;
  const bool handled = picker_.OnDialogMessage(message, wparam, lparam, result, moved);
  // ShowTarget runs on any move reported, whether or not the picker handled the message.
  if (moved) ShowTarget();
  return handled;
}

}  // namespace varnelle::win32
