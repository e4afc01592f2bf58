/*
 * Shows the editor's all-languages table in a report list view and lets the user switch the editor
 * to a row's language. Redraw rebuilds everything from AllLanguagesOf(editor_): the window title,
 * the column captions and the rows. It refills locales_ and tips_ in row order, so a row's index
 * finds both its locale and its tool tip. Choosing a row, by Enter or by double-click, calls the
 * editor and then redraws. Activating the window again also redraws, once the table has rows.
 */
#include "win32/all_languages_dialog.h"

#include <commctrl.h>

#include "editor/all_languages.h"
#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

// Id of the label that names the list. The list's own id, kAllLanguagesList, is declared in the
// header.
constexpr int kListLabel = 802;

// The widths of the columns, in dialog units: the language, then the four texts.
constexpr int kColumnWidths[5] = {80, 90, 90, 120, 120};

}  // namespace

AllLanguagesDialog::AllLanguagesDialog(Editor& editor)
    : Dialog(L"All Languages", 420, 170, true), editor_(editor) {}

void AllLanguagesDialog::CreateControls() {
  // A label the list is named by for screen readers, as the Qt face names it.
  AddLabel(hwnd(), L"The item's texts in every &language:", kListLabel);
  // With full-row select and single selection, the selected index is the row to choose. Info tips
  // make the list ask for each row's tip through LVN_GETINFOTIPW.
  HWND list = AddControl(hwnd(), WC_LISTVIEWW, L"",
                         LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP,
                         kAllLanguagesList, WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(
      list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | LVS_EX_LABELTIP);
  // Columns are made here with widths only; Redraw gives them their captions from the table.
  for (int k = 0; k < 5; ++k) {
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = look().X(kColumnWidths[k]);
    column.iSubItem = k;
    ListView_InsertColumn(list, k, &column);
  }
  // Enter chooses a row (the dialog manager sends IDOK for it), so Close is not the default.
  AddButton(hwnd(), L"Close", IDCANCEL);
  // This is the first fill. While locales_ is still empty, WM_ACTIVATE does not redraw.
  Redraw();
  SetFocus(list);
}

void AllLanguagesDialog::Layout(int width, int height) {
  look().Place(Item(kListLabel), 5, 5, width - 10, 9);
  // The list takes the height left between the label and Close. At the opening height of 170, it
  // is 170 - 39 = 131 units tall, from y 15 to 146, and Close sits at y 151.
  look().Place(Item(kAllLanguagesList), 5, 15, width - 10, height - 39);
  look().Place(Item(IDCANCEL), width - 58, height - 19, 53, 14);
}

void AllLanguagesDialog::Redraw() {
  const AllLanguagesTable table = AllLanguagesOf(editor_);
  SetWindowTextW(hwnd(), ToWide(table.title).c_str());
  HWND list = Item(kAllLanguagesList);
  // The selected row is kept by its index, -1 when none is selected, so it can be selected again
  // after the rebuild.
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  // Drawing is off while the rows are deleted and inserted again. It is turned back on, and the
  // list invalidated, at the end.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (int k = 0; k < 5; ++k) {
    std::wstring caption = ToWide(table.columns[static_cast<size_t>(k)]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = caption.data();
    ListView_SetColumn(list, k, &column);
  }
  ListView_DeleteAllItems(list);
  locales_.clear();
  tips_.clear();
  for (const AllLanguagesRow& row : table.rows) {
    // r is the row's index in the list, in locales_ and in tips_ at once, since all three grow
    // together.
    const int r = static_cast<int>(locales_.size());
    locales_.push_back(row.locale);
    std::wstring caption = ToWide(row.caption);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    item.pszText = caption.data();
    ListView_InsertItem(list, &item);
    std::wstring tip = caption;
    // Subitems 1 to 4 each show a text's first words and its mark in brackets, for example "Long
    // sword  [x]". The tip gives each column caption with the whole text, or with the mark when
    // the whole text is empty.
    for (int k = 0; k < 4; ++k) {
      const AllLanguagesCell& cell = row.cells[static_cast<size_t>(k)];
      std::wstring shown = ToWide(cell.words + "  [" + cell.mark + "]");
      ListView_SetItemText(list, r, k + 1, shown.data());
      tip += L"\n" + ToWide(table.columns[static_cast<size_t>(k + 1)]) + L": " +
             ToWide(cell.whole.empty() ? cell.mark : cell.whole);
    }
    tips_.push_back(std::move(tip));
  }
  const int count = static_cast<int>(locales_.size());
  // The old index is kept when the new table still has that row; otherwise the first row is
  // selected. An empty table selects nothing.
  const int keep = selected >= 0 && selected < count ? selected : 0;
  if (count > 0) {
    ListView_SetItemState(list, keep, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void AllLanguagesDialog::ChooseSelectedRow() {
  const int row = ListView_GetNextItem(Item(kAllLanguagesList), -1, LVNI_SELECTED);
  // Nothing happens when no row is selected or when the index is beyond the rows held.
  if (row < 0 || static_cast<size_t>(row) >= locales_.size()) return;
  // The editor asks about texts not saved first; the table then shows what it tells.
  editor_.ChooseLanguage(locales_[static_cast<size_t>(row)]);
  Redraw();
}

bool AllLanguagesDialog::OnCommand(int id, int, HWND) {
  // IDOK comes from Enter, since no button is the default. Close sends IDCANCEL, which falls
  // through to the base, and the base ends the dialog.
  if (id == IDOK) {
    ChooseSelectedRow();
    return true;
  }
  return false;
}

bool AllLanguagesDialog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR&) {
  // Back from another program, which may have saved the item: the table as the tables hold it.
  if (message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE && !locales_.empty()) {
    Redraw();
    // Returns false, so the dialog's default handling of activation still runs.
    return false;
  }
  if (message != WM_NOTIFY) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  // Only notifications from the list are handled here.
  if (header->idFrom != kAllLanguagesList) return false;
  switch (header->code) {
    case NM_DBLCLK:
      ChooseSelectedRow();
      return true;
    case LVN_GETINFOTIPW: {
      auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(lparam);
      // Copies at most cchTextMax characters, so a longer tip is cut short. The notification
      // counts as handled even when the row is out of range.
      if (tip->iItem >= 0 && static_cast<size_t>(tip->iItem) < tips_.size() && tip->pszText) {
        lstrcpynW(tip->pszText, tips_[static_cast<size_t>(tip->iItem)].c_str(), tip->cchTextMax);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace varnelle::win32
