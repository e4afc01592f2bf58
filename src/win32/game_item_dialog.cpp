/*
 * Lists every row of an ItemSearch in a virtual list view with three columns. The user narrows it
 * by typing or with the changed-items box, sorts it by clicking a header, and the chosen row goes
 * to a callback. texts_ holds each search row's texts in wide form, indexed like the search's
 * rows, and shown_ holds the indexes of the rows now listed, in list order. The list view asks for
 * each cell's text through LVN_GETDISPINFOW. Refilter rebuilds shown_, and SortBy orders it and
 * resets the list's count, so every change of shown_ passes through SortBy before the list is
 * drawn.
 */
#include "win32/game_item_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

constexpr int kFindLabel = 303;
constexpr int kListLabel = 304;

// Returns a lowercased copy, so that the type-ahead search in OnMessage matches without regard to
// case; the empty check skips the call for a zero-length buffer.
std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

GameItemDialog::GameItemDialog(Prompts& prompts, ItemSearch search,
                               std::function<bool(size_t row)> open)
    : Dialog(L"Open Game Item", 330, 250, true),
      prompts_(prompts),
      search_(std::move(search)),
      open_(std::move(open)) {
  // Each search row is converted once, so drawing and sorting read wide strings; texts_[k] stays
  // paired with the search's row k, which is the index open_ receives.
  texts_.reserve(search_.shown().size());
  for (const GameItemShown& row : search_.shown()) {
    texts_.push_back({ToWide(row.item), ToWide(row.name), ToWide(row.from)});
  }
}

void GameItemDialog::CreateControls() {
  AddLabel(hwnd(), L"&Find:", kFindLabel);
  HWND find = AddControl(hwnd(), WC_EDITW, L"", ES_AUTOHSCROLL | WS_TABSTOP, kFindBox,
                         WS_EX_CLIENTEDGE);
  SendMessageW(find, EM_SETCUEBANNER, TRUE,
               reinterpret_cast<LPARAM>(L"part of a name or a text"));
  AddControl(hwnd(), WC_BUTTONW, ToWide(kChangedItemsCaption), BS_AUTOCHECKBOX | WS_TABSTOP,
             kChangedItems);
  AddLabel(hwnd(), L"&Items:", kListLabel);
  // With LVS_OWNERDATA the list stores no rows, only the count SortBy sets; cell texts come from
  // OnMessage, and type-ahead arrives as LVN_ODFINDITEMW.
  HWND list = AddControl(hwnd(), WC_LISTVIEWW, L"",
                         LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                             WS_TABSTOP,
                         kItemList, WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  const wchar_t* headers[] = {L"Item", L"Name", L"From"};
  // The Name column is capped at look().X(170) so one long name cannot push From out of view; Item
  // and From take their full fitted width.
  const int widths[] = {FitColumn(list, 0, headers[0]),
                        std::min(FitColumn(list, 1, headers[1]), look().X(170)),
                        FitColumn(list, 2, headers[2])};
  for (int k = 0; k < 3; ++k) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(headers[k]);
    column.cx = widths[k];
    column.iSubItem = k;
    ListView_InsertColumn(list, k, &column);
  }
  AddLabel(hwnd(), L"", kListSentence);
  AddButton(hwnd(), L"&Open", IDOK, true);
  AddButton(hwnd(), L"&Cancel", IDCANCEL);
  // At first every row is listed in search order (shown_[k] = k), then sorted by Item ascending,
  // which also gives the list its count.
  shown_.resize(texts_.size());
  for (size_t k = 0; k < shown_.size(); ++k) shown_[k] = k;
  SortBy(0, true);
  // The dialog pointer rides in the subclass data; FindBoxKeys reads it back and removes itself on
  // WM_NCDESTROY.
  SetWindowSubclass(find, &GameItemDialog::FindBoxKeys, 0, reinterpret_cast<DWORD_PTR>(this));
  SetFocus(find);
}

int GameItemDialog::FitColumn(HWND list, int column, const wchar_t* header) const {
  // As wide as the longest text, measured on the longest few (a game lists thousands), in the
  // list's font, with the room a list view leaves around a cell's text.
  std::vector<const std::wstring*> texts;
  texts.reserve(texts_.size() + 1);
  for (const Shown& s : texts_) {
    texts.push_back(column == 0 ? &s.item : column == 1 ? &s.name : &s.from);
  }
  const std::wstring caption = header;
  texts.push_back(&caption);
  // Only the 40 texts with the most characters are measured: with 3000 rows plus the header that
  // is 40 of 3001, with 10 rows all 11. Length in characters picks them, so a shorter text of
  // wider letters is not measured.
  const size_t measured = std::min<size_t>(texts.size(), 40);
  std::partial_sort(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(measured),
                    texts.end(), [](const std::wstring* a, const std::wstring* b) {
                      return a->size() > b->size();
                    });
  HDC dc = GetDC(list);
  // The dialog's font, which the list takes once the controls are made.
  const HGDIOBJ old = SelectObject(dc, look().font());
  int widest = 0;
  for (size_t k = 0; k < measured; ++k) {
    SIZE size{};
    GetTextExtentPoint32W(dc, texts[k]->c_str(), static_cast<int>(texts[k]->size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return widest + look().X(12);
}

LRESULT CALLBACK GameItemDialog::FindBoxKeys(HWND box, UINT message, WPARAM wparam, LPARAM lparam,
                                             UINT_PTR, DWORD_PTR data) {
  auto* dialog = reinterpret_cast<GameItemDialog*>(data);
  // Down or Page Down with rows listed moves into the list, and returning 0 keeps the edit box
  // from seeing the key. A row already selected stays so; otherwise row 0 gets selection and focus
  // so arrows start from it.
  if (message == WM_KEYDOWN && (wparam == VK_DOWN || wparam == VK_NEXT) &&
      !dialog->shown_.empty()) {
    HWND list = dialog->Item(kItemList);
    SetFocus(list);
    if (ListView_GetNextItem(list, -1, LVNI_SELECTED) < 0) {
      ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    return 0;
  }
  if (message == WM_NCDESTROY) {
    // The subclass is removed as the box is destroyed, while the callback can still pass the
    // message on through DefSubclassProc.
    RemoveWindowSubclass(box, &GameItemDialog::FindBoxKeys, 0);
  }
  return DefSubclassProc(box, message, wparam, lparam);
}

void GameItemDialog::Layout(int width, int height) {
  look().Place(Item(kFindLabel), 5, 7, 30, 9);
  // The Find box ends at width - 115, five units short of the checkbox at width - 110; Open and
  // Cancel sit side by side at the bottom right.
  look().Place(Item(kFindBox), 38, 5, width - 153, 12);
  look().Place(Item(kChangedItems), width - 110, 6, 105, 10);
  look().Place(Item(kListLabel), 5, 22, width - 10, 9);
  look().Place(Item(kItemList), 5, 32, width - 10, height - 56);
  look().Place(Item(kListSentence), 5, height - 17, width - 125, 9);
  look().Place(Item(IDOK), width - 115, height - 19, 53, 14);
  look().Place(Item(IDCANCEL), width - 58, height - 19, 53, 14);
}

void GameItemDialog::Refilter() {
  const std::wstring typed = WindowText(Item(kFindBox));
  const bool only_changed = IsDlgButtonChecked(hwnd(), kChangedItems) == BST_CHECKED;
  const std::vector<bool> matching = search_.Matching(ToUtf8(typed), only_changed);
  shown_.clear();
  for (size_t k = 0; k < texts_.size(); ++k) {
    // Rows past the end of matching are kept: with 5 rows and matching {true, false, true}, rows
    // 0, 2, 3 and 4 are listed.
    if (k >= matching.size() || matching[k]) shown_.push_back(k);
  }
  // Sorting again keeps the user's column and direction; SortBy also clears the selection, which
  // is why row 0 is selected only after it.
  SortBy(sort_column_, ascending_);
  SetWindowTextW(Item(kListSentence),
                 ToWide(ListSentence(shown_.size(), ToUtf8(typed), only_changed)).c_str());
  // What is typed picks the first row found: Enter then opens the row the user sees selected.
  if (!typed.empty() && !shown_.empty()) {
    ListView_SetItemState(Item(kItemList), 0, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
  }
}

void GameItemDialog::SortBy(int column, bool ascending) {
  sort_column_ = column;
  ascending_ = ascending;
  auto key = [&](size_t k) -> const std::wstring& {
    return column == 0 ? texts_[k].item : column == 1 ? texts_[k].name : texts_[k].from;
  };
  // stable_sort keeps rows whose keys compare equal (case ignored, by CompareStringW in the user's
  // locale) in the order shown_ had, which after Refilter is search order. Descending tests for
  // CSTR_GREATER_THAN instead of negating less-than, so equal keys keep their order both ways.
  std::stable_sort(shown_.begin(), shown_.end(), [&](size_t a, size_t b) {
    const int order = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, key(a).c_str(),
                                     static_cast<int>(key(a).size()), key(b).c_str(),
                                     static_cast<int>(key(b).size()));
    return ascending ? order == CSTR_LESS_THAN : order == CSTR_GREATER_THAN;
  });
  HWND list = Item(kItemList);
  // The arrow in the header says which column sorts, and which way.
  HWND header = ListView_GetHeader(list);
  for (int k = 0; k < 3; ++k) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, k, &item);
    // Every header loses its arrow first, so only the sorted column shows one.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (k == column) item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
    Header_SetItem(header, k, &item);
  }
  // The count tells the owner-data list how many rows to ask for. The selection is cleared because
  // row numbers now name different items, and focus goes to row 0 so arrow keys start at the top.
  ListView_SetItemCountEx(list, static_cast<int>(shown_.size()), 0);
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (!shown_.empty()) ListView_SetItemState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
  InvalidateRect(list, nullptr, TRUE);
}

void GameItemDialog::Open() {
  HWND list = Item(kItemList);
  int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  // Enter in the filter with one row left opens that row.
  if (row < 0 && shown_.size() == 1) row = 0;
  // No selection with more than one row, none at all, or an index past the rows listed: the user
  // is told instead of opening anything.
  if (row < 0 || static_cast<size_t>(row) >= shown_.size()) {
    prompts_.Show({"Open Game Item",
                   NothingChosenSentence(shown_.size(), ToUtf8(WindowText(Item(kFindBox))))});
    return;
  }
  // open_ gets the search's row index, not the list row; the dialog ends only when it reports
  // success, so a failed open leaves the dialog up for another choice.
  if (open_(shown_[static_cast<size_t>(row)])) End(IDOK);
}

bool GameItemDialog::OnCommand(int id, int code, HWND) {
  // True marks the command as handled; IDCANCEL and any other id return false.
  switch (id) {
    case kFindBox:
      if (code == EN_CHANGE) Refilter();
      return true;
    case kChangedItems:
      if (code == BN_CLICKED) Refilter();
      return true;
    case IDOK:
      Open();
      return true;
    default:
      return false;
  }
}

bool GameItemDialog::OnMessage(UINT message, WPARAM, LPARAM lparam, INT_PTR& result) {
  if (message != WM_NOTIFY) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  if (header->idFrom != kItemList) return false;
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(lparam);
      // Requests without a text buffer or for a row outside shown_ are answered with nothing.
      if (!(info->item.mask & LVIF_TEXT) || info->item.iItem < 0 ||
          static_cast<size_t>(info->item.iItem) >= shown_.size()) {
        return true;
      }
      const Shown& s = texts_[shown_[static_cast<size_t>(info->item.iItem)]];
      const std::wstring& text =
          info->item.iSubItem == 0 ? s.item : info->item.iSubItem == 1 ? s.name : s.from;
      // lstrcpynW cuts the text to the list's buffer, cchTextMax characters counting the
      // terminator.
      lstrcpynW(info->item.pszText, text.c_str(), info->item.cchTextMax);
      return true;
    }
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<const NMLISTVIEW*>(lparam)->iSubItem;
      // Clicking the sorted column flips its direction and another column sorts ascending: Name,
      // then Name again, gives A to Z, then Z to A.
      SortBy(column, column == sort_column_ ? !ascending_ : true);
      return true;
    }
    case NM_DBLCLK:
      Open();
      return true;
    case LVN_ODFINDITEMW: {
      // Typing in the list goes to the first item whose name starts so.
      const auto* find = reinterpret_cast<const NMLVFINDITEMW*>(lparam);
      // -1 tells the list nothing was found; it is set first so every early return gives that
      // answer.
      result = -1;
      if (!(find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->lvfi.psz) return true;
      const std::wstring wanted = Lower(find->lvfi.psz);
      for (size_t k = 0; k < shown_.size(); ++k) {
        // The search starts at iStart and wraps: with 5 rows and iStart 3 it checks rows 3, 4, 0,
        // 1, 2. A negative iStart counts from 0.
        const size_t at = (static_cast<size_t>(std::max(find->iStart, 0)) + k) % shown_.size();
        // rfind at position 0 tests for a prefix; both sides are lowercased, and only the Item
        // column is searched.
        if (Lower(texts_[shown_[at]].item).rfind(wanted, 0) == 0) {
          result = static_cast<INT_PTR>(at);
          break;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace varnelle::win32
