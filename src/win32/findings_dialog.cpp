#include "win32/findings_dialog.h"

#include <commctrl.h>

#include "checks/text_checks.h"
#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

constexpr int kFindingsLabel = 702;

}  // namespace

FindingsDialog::FindingsDialog(std::vector<std::string> lines, std::function<void(size_t)> go_to)
    : Dialog(L"Findings", 300, 170, true), lines_(std::move(lines)), go_to_(std::move(go_to)) {}

void FindingsDialog::CreateControls() {
  // A label the list is named by for screen readers, as the Qt face names it.
  AddLabel(hwnd(), L"&Findings:", kFindingsLabel);
  HWND list = AddControl(hwnd(), WC_LISTBOXW, L"",
                         LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                         kFindingsList, WS_EX_CLIENTEDGE);
  nothing_found_ = lines_.empty();
  if (nothing_found_) lines_.push_back(kNothingFound);
  int widest = 0;
  HDC dc = GetDC(list);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  for (const std::string& line : lines_) {
    const std::wstring wide = ToWide(line);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    if (size.cx > widest) widest = size.cx;
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // A line longer than the list scrolls sideways rather than being cut.
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
  if (!nothing_found_) SendMessageW(list, LB_SETCURSEL, 0, 0);
  // Enter goes to the finding selected (the dialog manager sends IDOK), so Close is no default.
  AddButton(hwnd(), L"Close", IDCANCEL);
  SetFocus(list);
}

void FindingsDialog::GoToChosen() {
  const LRESULT line = SendMessageW(Item(kFindingsList), LB_GETCURSEL, 0, 0);
  End(IDOK);
  if (nothing_found_ || line < 0 || !go_to_) return;
  go_to_(static_cast<size_t>(line));
}

void FindingsDialog::Layout(int width, int height) {
  look().Place(Item(kFindingsLabel), 5, 5, width - 10, 9);
  look().Place(Item(kFindingsList), 5, 15, width - 10, height - 39);
  look().Place(Item(IDCANCEL), width - 58, height - 19, 53, 14);
}

bool FindingsDialog::OnCommand(int id, int code, HWND) {
  if (id == IDOK || (id == kFindingsList && code == LBN_DBLCLK)) {
    GoToChosen();
    return true;
  }
  return false;
}

}  // namespace varnelle::win32
