/*
 * Shows a list of versions in a modal dialog and restores the one chosen through a callback.
 * CreateControls fills a report list view from the list's columns and rows, selects the first row
 * and lets ShowRow fill the read-only text box. Each selection change from the list view comes
 * back through OnMessage to ShowRow, which also enables Restore only for a restorable row. Enter,
 * the Restore button and a double click all reach Restore, which ends the dialog with IDOK only
 * when the callback returns true.
 */
#include "win32/history_dialog.h"

#include <commctrl.h>

#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

constexpr int kVersionsLabel = 823;
constexpr int kTextsLabel = 824;

}  // namespace

HistoryDialog::HistoryDialog(ItemHistoryList list, std::function<bool(size_t)> restore)
    : Dialog(ToWide(list.title), 400, 230, true),
      list_(std::move(list)),
      restore_(std::move(restore)) {}

void HistoryDialog::CreateControls() {
  AddLabel(hwnd(), ToWide(list_.note), kHistoryNote);
  AddLabel(hwnd(), L"&Versions:", kVersionsLabel);
  HWND versions = AddControl(hwnd(), WC_LISTVIEWW, L"",
                             LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP,
                             kHistoryVersions, WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(versions, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  // Column widths in dialog units, turned into pixels by look().X at the current font and DPI.
  const int widths[] = {90, 75, 60, 60, 70, 70};  // dialog units
  for (size_t k = 0; k < list_.columns.size(); ++k) {
    std::wstring header = ToWide(list_.columns[k]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = header.data();
    column.cx = look().X(widths[k]);
    column.iSubItem = static_cast<int>(k);
    ListView_InsertColumn(versions, static_cast<int>(k), &column);
  }
  for (size_t r = 0; r < list_.rows.size(); ++r) {
    const HistoryRow& row = list_.rows[r];
    std::wstring caption = ToWide(row.caption);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(r);
    item.pszText = caption.data();
    ListView_InsertItem(versions, &item);
    std::wstring saved = ToWide(row.saved);
    ListView_SetItemText(versions, static_cast<int>(r), 1, saved.data());
    // The four cells go to columns 2 to 5, after the caption in column 0 and the save time in
    // column 1.
    for (size_t k = 0; k < 4; ++k) {
      std::wstring cell = ToWide(row.cells[k]);
      ListView_SetItemText(versions, static_cast<int>(r), static_cast<int>(k) + 2, cell.data());
    }
  }
  AddLabel(hwnd(), L"&Texts of the version selected:", kTextsLabel);
  AddControl(hwnd(), WC_EDITW, L"",
             ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, kHistoryTexts,
             WS_EX_CLIENTEDGE);
  AddButton(hwnd(), L"&Restore", IDOK, true);
  AddButton(hwnd(), L"Close", IDCANCEL);
  // With no rows nothing is selected, so ShowRow leaves the texts empty and Restore disabled.
  if (!list_.rows.empty()) {
    ListView_SetItemState(versions, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  ShowRow();
  SetFocus(versions);
}

void HistoryDialog::Layout(int width, int height) {
  // With no note its row takes no height and everything below moves up by 20 units.
  const int note = list_.note.empty() ? 0 : 20;
  look().Place(Item(kHistoryNote), 5, 5, width - 10, note);
  look().Place(Item(kVersionsLabel), 5, 7 + note, width - 10, 9);
  // The list takes three fifths of the height left after the note and 60 fixed units: at 230 high
  // with a note, (230 - 20 - 60) * 3 / 5 = 90, so the texts label sits at 132 and the box runs
  // from 143 to 205, above the buttons at 211.
  const int list_height = (height - note - 60) * 3 / 5;
  look().Place(Item(kHistoryVersions), 5, 18 + note, width - 10, list_height);
  const int texts_top = 22 + note + list_height;
  look().Place(Item(kTextsLabel), 5, texts_top, width - 10, 9);
  look().Place(Item(kHistoryTexts), 5, texts_top + 11, width - 10, height - texts_top - 36);
  look().Place(Item(IDOK), width - 115, height - 19, 53, 14);
  look().Place(Item(IDCANCEL), width - 58, height - 19, 53, 14);
}

int HistoryDialog::SelectedRow() const {
  return ListView_GetNextItem(Item(kHistoryVersions), -1, LVNI_SELECTED);
}

void HistoryDialog::ShowRow() {
  const int row = SelectedRow();
  // SelectedRow gives -1 when nothing is selected, so the range check covers both that and a stale
  // index.
  const bool any = row >= 0 && row < static_cast<int>(list_.rows.size());
  SetWindowTextW(Item(kHistoryTexts),
                 any ? ToEditText(list_.rows[static_cast<size_t>(row)].whole).c_str() : L"");
  EnableWindow(Item(IDOK), any && list_.rows[static_cast<size_t>(row)].restorable);
}

void HistoryDialog::Restore() {
  const int row = SelectedRow();
  // A false from the callback keeps the dialog open on the same row.
  if (row >= 0 && restore_(static_cast<size_t>(row))) End(IDOK);
}

bool HistoryDialog::OnCommand(int id, int, HWND) {
  if (id != IDOK) return false;
  // Enter arrives as IDOK even while the button is greyed, so the enabled state is checked here;
  // the command counts as handled either way.
  if (IsWindowEnabled(Item(IDOK))) Restore();
  return true;
}

bool HistoryDialog::OnMessage(UINT message, WPARAM, LPARAM lparam, INT_PTR&) {
  if (message != WM_NOTIFY) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  if (header->idFrom != kHistoryVersions) return false;
  switch (header->code) {
    case LVN_ITEMCHANGED:
      ShowRow();
      return true;
    case NM_DBLCLK:
      Restore();
      return true;
    default:
      return false;
  }
}

}  // namespace varnelle::win32
