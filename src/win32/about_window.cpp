#include "win32/about_window.h"

#include <commctrl.h>

#include <string>

#include "platform/version.h"
#include "win32/about_texts.h"
#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

enum : int {
  kTitle = 501,
  kVersion,
  kDescription,
  kAuthor,
  kTermsLabel,
  kTerms,
  kCredits,
  kUpperLine,
  kLowerLine,
};

HFONT FontOf(const wchar_t* face, int points, UINT dpi, bool bold) {
  return CreateFontW(-MulDiv(points, static_cast<int>(dpi), 72), 0, 0, 0,
                     bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH | FF_ROMAN, face);
}

}  // namespace

AboutWindow::AboutWindow()
    : Dialog(L"About " + ToWide(kProgramTitle), 298, 202, false) {}

AboutWindow::~AboutWindow() {
  if (title_font_) DeleteObject(title_font_);
  if (version_font_) DeleteObject(version_font_);
}

void AboutWindow::CreateControls() {
  AddControl(hwnd(), WC_STATICW, ToWide(kProgramTitle), SS_LEFT, kTitle);
  AddControl(hwnd(), WC_STATICW,
             L"Version " + std::to_wstring(kVersionMajor) + L"." + std::to_wstring(kVersionMinor) +
                 L"." + std::to_wstring(kVersionRevision),
             SS_LEFT, kVersion);
  AddControl(hwnd(), WC_STATICW, ToWide(kAboutDescription), SS_LEFT, kDescription);
  AddControl(hwnd(), WC_STATICW, ToWide(kAboutAuthor), SS_LEFT, kAuthor);
  AddControl(hwnd(), WC_STATICW, L"", SS_ETCHEDHORZ, kUpperLine);
  // Named for screen readers by the label before it, which is not shown.
  AddControl(hwnd(), WC_STATICW, L"Terms of use", SS_LEFT, kTermsLabel);
  ShowWindow(Item(kTermsLabel), SW_HIDE);
  std::wstring terms;
  for (wchar_t c : ToWide(kAboutTermsOfUse)) {
    if (c == L'\n') terms += L'\r';
    terms += c;
  }
  AddControl(hwnd(), WC_EDITW, terms,
             ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, kTerms,
             WS_EX_CLIENTEDGE);
  AddControl(hwnd(), WC_STATICW, L"", SS_ETCHEDHORZ, kLowerLine);
  AddControl(hwnd(), WC_STATICW, ToWide(kAboutCredits), SS_LEFT, kCredits);
  HWND ok = AddButton(hwnd(), L"OK", IDOK, true);
  SetFocus(ok);
}

void AboutWindow::Layout(int width, int) {
  const UINT dpi = look().dpi();
  if (title_font_) DeleteObject(title_font_);
  if (version_font_) DeleteObject(version_font_);
  // A blackletter face where the machine has one, else the system's serif.
  title_font_ = FontOf(L"Old English Text MT", 16, dpi, false);
  version_font_ = FontOf(L"Times New Roman", 10, dpi, false);
  SendMessageW(Item(kTitle), WM_SETFONT, reinterpret_cast<WPARAM>(title_font_), TRUE);
  SendMessageW(Item(kVersion), WM_SETFONT, reinterpret_cast<WPARAM>(version_font_), TRUE);
  look().Place(Item(kTitle), 105, 10, 172, 20);
  look().Place(Item(kVersion), 105, 32, 172, 10);
  look().Place(Item(kDescription), 105, 46, 172, 33);
  look().Place(Item(kAuthor), 105, 84, 172, 20);
  look().Place(Item(kUpperLine), 4, 108, width - 8, 2);
  look().Place(Item(kTerms), 5, 113, width - 10, 45);
  look().Place(Item(kLowerLine), 5, 163, width - 10, 2);
  look().Place(Item(kCredits), 90, 168, width - 95, 40);
  look().Place(Item(IDOK), 10, 182, 56, 14);
}

bool AboutWindow::OnCommand(int id, int, HWND) {
  if (id == IDOK || id == IDCANCEL) {
    End(id);
    return true;
  }
  return false;
}

bool AboutWindow::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

}  // namespace varnelle::win32
