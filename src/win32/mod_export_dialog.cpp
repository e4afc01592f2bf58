/*
 * Lets the user choose which items go into a mod, narrow the list by a find text or by changed
 * items, and give the folder, mod name and author. `ticked_` holds one tick per row of
 * `start_.items.shown()`, whether or not the filter shows that row, and `shown_` maps each list
 * row back to that index. `Refill` rebuilds the list from the filter; `Check` checks the `Form`
 * again after each edit and enables Export. Export calls `export_to_` and closes the dialog only
 * when it returns true.
 */
#include "win32/mod_export_dialog.h"

#include <commctrl.h>
#include <shlobj.h>

#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

// Ids of the static texts, needed only so that Layout can find and place them.
constexpr int kItemLabel = 810;
constexpr int kContents = 811;
constexpr int kFolderLabel = 812;
constexpr int kNameLabel = 813;
constexpr int kFindLabel = 814;
constexpr int kItemsLabel = 815;
constexpr int kAuthorLabel = 816;

}  // namespace

ModExportDialog::ModExportDialog(ModStart start, std::function<bool(const ModForm&)> export_to)
    : Dialog(L"Export as Mod", 330, 250, true),
      start_(std::move(start)),
      export_to_(std::move(export_to)) {
  // Out-of-range starting ticks are dropped: with 5 rows and `start_.ticked` {1, 7}, only row 1
  // starts ticked.
  ticked_.assign(start_.items.shown().size(), false);
  for (const size_t row : start_.ticked) {
    if (row < ticked_.size()) ticked_[row] = true;
  }
}

void ModExportDialog::CreateControls() {
  AddLabel(hwnd(), L"Item:", kItemLabel);
  AddLabel(hwnd(), ToWide(start_.contents), kContents);
  AddLabel(hwnd(), L"F&ind:", kFindLabel);
  HWND find = AddControl(hwnd(), WC_EDITW, L"", ES_AUTOHSCROLL | WS_TABSTOP, kModFind,
                         WS_EX_CLIENTEDGE);
  SendMessageW(find, EM_SETCUEBANNER, TRUE,
               reinterpret_cast<LPARAM>(L"part of a name or a text"));
  AddControl(hwnd(), WC_BUTTONW, ToWide(kChangedItemsCaption), BS_AUTOCHECKBOX | WS_TABSTOP,
             kModChangedItems);
  AddLabel(hwnd(), L"&Items:", kItemsLabel);
  HWND list = AddControl(hwnd(), WC_LISTVIEWW, L"",
                         LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP, kModItems,
                         WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES |
                                              LVS_EX_DOUBLEBUFFER);
  // Widths are in dialog units, turned into pixels by the look so the columns scale with the font.
  const wchar_t* headers[] = {L"Item", L"Name", L"From"};
  const int widths[] = {60, 170, 70};  // dialog units
  for (int k = 0; k < 3; ++k) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(headers[k]);
    column.cx = look().X(widths[k]);
    column.iSubItem = k;
    ListView_InsertColumn(list, k, &column);
  }
  AddLabel(hwnd(), L"", kModListSentence);
  AddLabel(hwnd(), L"&Folder:", kFolderLabel);
  AddControl(hwnd(), WC_EDITW, ToWide(start_.folder), ES_AUTOHSCROLL | WS_TABSTOP, kModFolder,
             WS_EX_CLIENTEDGE);
  AddButton(hwnd(), L"&Browse...", kModBrowse);
  AddLabel(hwnd(), L"Mod &name:", kNameLabel);
  HWND name = AddControl(hwnd(), WC_EDITW, ToWide(start_.mod_name),
                         ES_AUTOHSCROLL | WS_TABSTOP, kModName, WS_EX_CLIENTEDGE);
  AddLabel(hwnd(), L"", kModNameProblem);
  AddLabel(hwnd(), L"&Author:", kAuthorLabel);
  AddControl(hwnd(), WC_EDITW, ToWide(start_.author), ES_AUTOHSCROLL | WS_TABSTOP, kModAuthor,
             WS_EX_CLIENTEDGE);
  AddButton(hwnd(), L"&Export", IDOK, true);
  AddButton(hwnd(), L"Cancel", IDCANCEL);
  // Refill and Check run once here so the list, its sentence and the Export button's state are
  // right before the user does anything. The name box then gets focus with its text selected, so
  // typing replaces it.
  Refill();
  Check();
  SetFocus(name);
  SendMessageW(name, EM_SETSEL, 0, -1);
}

// Everything is in dialog units, and the list takes whatever height is left above the 116 units
// kept below it. At height 250, the list runs from 47 to 134, the folder row sits at 148, the name
// at 166, the author at 201 and the buttons at 231.
void ModExportDialog::Layout(int width, int height) {
  const int field = 60;
  look().Place(Item(kItemLabel), 5, 7, field - 5, 9);
  look().Place(Item(kContents), field, 7, width - field - 5, 9);
  look().Place(Item(kFindLabel), 5, 23, field - 5, 9);
  look().Place(Item(kModFind), field, 21, width - field - 115, 12);
  look().Place(Item(kModChangedItems), width - 110, 22, 105, 10);
  look().Place(Item(kItemsLabel), 5, 37, field - 5, 9);
  const int list_bottom = height - 116;
  look().Place(Item(kModItems), 5, 47, width - 10, list_bottom - 47);
  look().Place(Item(kModListSentence), 5, list_bottom + 2, width - 10, 9);
  const int top = list_bottom + 14;
  look().Place(Item(kFolderLabel), 5, top + 2, field - 5, 9);
  look().Place(Item(kModFolder), field, top, width - field - 65, 12);
  look().Place(Item(kModBrowse), width - 58, top - 1, 53, 14);
  look().Place(Item(kNameLabel), 5, top + 20, field - 5, 9);
  look().Place(Item(kModName), field, top + 18, width - field - 5, 12);
  look().Place(Item(kModNameProblem), field, top + 33, width - field - 5, 18);
  look().Place(Item(kAuthorLabel), 5, top + 55, field - 5, 9);
  look().Place(Item(kModAuthor), field, top + 53, width - field - 5, 12);
  look().Place(Item(IDOK), width - 115, height - 19, 53, 14);
  look().Place(Item(IDCANCEL), width - 58, height - 19, 53, 14);
}

// Rows ticked but hidden by the filter still go into the form, since it reads `ticked_` rather
// than the list.
ModForm ModExportDialog::Form() const {
  ModForm form{WindowTextUtf8(Item(kModFolder)), WindowTextUtf8(Item(kModName))};
  for (size_t row = 0; row < ticked_.size(); ++row) {
    if (ticked_[row]) form.items.push_back(row);
  }
  form.author = WindowTextUtf8(Item(kModAuthor));
  return form;
}

void ModExportDialog::Refill() {
  const std::string typed = WindowTextUtf8(Item(kModFind));
  const bool only_changed = IsDlgButtonChecked(hwnd(), kModChangedItems) == BST_CHECKED;
  const std::vector<bool> matching = start_.items.Matching(typed, only_changed);
  const std::vector<GameItemShown>& rows = start_.items.shown();
  HWND list = Item(kModItems);
  // `filling_` keeps the LVN_ITEMCHANGED notifications raised by inserting rows and setting their
  // checks from being taken as the user's ticks in OnMessage.
  filling_ = true;
  // Redraw is off during the rebuild so the list does not repaint once per inserted row; it is
  // turned back on and invalidated afterwards.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(list);
  shown_.clear();
  for (size_t row = 0; row < rows.size(); ++row) {
    if (!matching[row]) continue;
    const int at = static_cast<int>(shown_.size());
    // The wide strings must live until the list calls below have copied them.
    std::wstring texts[] = {ToWide(rows[row].item), ToWide(rows[row].name),
                            ToWide(rows[row].from)};
    LVITEMW entry{};
    entry.mask = LVIF_TEXT;
    entry.iItem = at;
    entry.pszText = texts[0].data();
    ListView_InsertItem(list, &entry);
    ListView_SetItemText(list, at, 1, texts[1].data());
    ListView_SetItemText(list, at, 2, texts[2].data());
    ListView_SetCheckState(list, at, ticked_[row]);
    shown_.push_back(row);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  filling_ = false;
  SetWindowTextUtf8(Item(kModListSentence), ListSentence(shown_.size(), typed, only_changed));
}

bool ModExportDialog::OnMessage(UINT message, WPARAM, LPARAM lparam, INT_PTR&) {
  if (message != WM_NOTIFY) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  if (header->idFrom != kModItems || header->code != LVN_ITEMCHANGED || filling_) return false;
  // A tick set or taken away by the user.
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(lparam);
  // The row must be a shown one: `shown_` turns the list row into the index in `ticked_`. A
  // selection change also passes this test and just reads back the unchanged tick.
  if (!(change->uChanged & LVIF_STATE) || change->iItem < 0 ||
      static_cast<size_t>(change->iItem) >= shown_.size()) {
    return false;
  }
  ticked_[shown_[static_cast<size_t>(change->iItem)]] =
      ListView_GetCheckState(Item(kModItems), change->iItem) != 0;
  Check();
  return true;
}

void ModExportDialog::Check() {
  // Runs after each tick and each change to the folder or name, so the problem line and the Export
  // button always follow the current form.
  const ModFormCheck check = CheckModForm(Form());
  SetWindowTextUtf8(Item(kModNameProblem), check.problem);
  EnableWindow(Item(IDOK), check.export_enabled);
}

void ModExportDialog::Browse() {
  BROWSEINFOW info{};
  info.hwndOwner = hwnd();
  info.lpszTitle = L"Folder for the mod";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  // A cancelled browse leaves the folder unchanged. A chosen path sets the folder box, whose
  // EN_CHANGE then runs Check.
  if (!chosen) return;
  wchar_t path[MAX_PATH * 4] = {};
  if (SHGetPathFromIDListEx(chosen, path, MAX_PATH * 4, GPFIDL_DEFAULT)) {
    SetWindowTextW(Item(kModFolder), path);
  }
  // The item list returned by the shell is freed whether or not a path could be read from it.
  CoTaskMemFree(chosen);
}

bool ModExportDialog::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kModFolder:
    case kModName:
      if (code == EN_CHANGE) Check();
      return true;
    case kModFind:
      if (code == EN_CHANGE) Refill();
      return true;
    case kModChangedItems:
      if (code == BN_CLICKED) {
        // Checked, the items changed are the ones ticked, as the editor says.
        if (IsDlgButtonChecked(hwnd(), kModChangedItems) == BST_CHECKED) {
          // Checking the box replaces every tick with the editor's choice of changed items.
          // Unchecking it keeps the ticks and only widens the list.
          ticked_.assign(ticked_.size(), false);
          for (const size_t row : TicksForChangedItems(start_.items)) ticked_[row] = true;
        }
        Refill();
        Check();
      }
      return true;
    case kModBrowse:
      Browse();
      return true;
    case IDOK:
      // The enabled test keeps Enter from exporting a form that Check refused. When `export_to_`
      // returns false, the dialog stays open for another try.
      if (IsWindowEnabled(Item(IDOK)) && export_to_(Form())) End(IDOK);
      return true;
    default:
      return false;
  }
}

}  // namespace varnelle::win32
