#include "win32/findings_dialog.h"

#include <commctrl.h>

#include "checks/text_checks.h"
#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

constexpr int kFindingsLabel = 702;

}  // namespace

FindingsDialog::FindingsDialog(std::vector<std::string> lines)
    : Dialog(L"Findings", 300, 170, true), lines_(std::move(lines)) {}

void FindingsDialog::CreateControls() {
  // A label the list is named by for screen readers, as the Qt face names it.
  AddLabel(hwnd(), L"&Findings:", kFindingsLabel);
  HWND list = AddControl(hwnd(), WC_LISTBOXW, L"",
                         LBS_NOINTEGRALHEIGHT | LBS_NOSEL | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                         kFindingsList, WS_EX_CLIENTEDGE);
  if (lines_.empty()) lines_.push_back(kNothingFound);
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
  AddButton(hwnd(), L"Close", IDCANCEL, true);
  SetFocus(list);
}

void FindingsDialog::Layout(int width, int height) {
  look().Place(Item(kFindingsLabel), 5, 5, width - 10, 9);
  look().Place(Item(kFindingsList), 5, 15, width - 10, height - 39);
  look().Place(Item(IDCANCEL), width - 58, height - 19, 53, 14);
}

bool FindingsDialog::OnCommand(int id, int, HWND) {
  if (id == IDOK) {
    End(IDOK);
    return true;
  }
  return false;
}

}  // namespace varnelle::win32
