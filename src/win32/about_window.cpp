/*
 * Builds the About dialog. CreateControls makes the picture, the texts, the read-only terms box,
 * two etched lines and OK, once. Layout is called by the Dialog base on start, on resizing and on
 * DPI changes; it makes both fonts again for the current DPI and places the shown controls. The
 * picture is decoded from a resource by GDI+, which is loaded at run time only for this. The
 * window owns that bitmap and both fonts until its destructor deletes them. OK or Escape ends the
 * dialog with that button's id.
 */
#include "win32/about_window.h"

#include <commctrl.h>
#include <objidl.h>
#include <shlwapi.h>

#include <string>

#include "platform/version.h"
#include "editor/about_texts.h"
#include "win32/controls.h"
#include "win32/resource.h"

namespace varnelle::win32 {
namespace {

// Control ids of this dialog. From kTitle on they count up by one, so kVersion is 502 and
// kLowerLine is 509.
enum : int {
  kPicture = 500,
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

// A negative height asks for the character height in pixels, which is the points scaled by DPI
// over 72. For example, 16 points at 96 DPI give -MulDiv(16, 96, 72) = -21. When the face is
// missing, the font mapper picks another, and FF_ROMAN steers it to a serif. The caller owns the
// font and deletes it.
HFONT FontOf(const wchar_t* face, int points, UINT dpi, bool bold) {
  return CreateFontW(-MulDiv(points, static_cast<int>(dpi), 72), 0, 0, 0,
                     bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     DEFAULT_PITCH | FF_ROMAN, face);
}

// The program's picture from the resources, as a bitmap; null when it cannot be read. GDI+,
// part of every Windows, reads its PNG; it is loaded only here, so that start-up never waits for it.
HBITMAP LoadPicture() {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDR_ABOUT_PICTURE), MAKEINTRESOURCEW(10));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  // Each step runs only when the one before it succeeded. So a missing resource, a failed load or
  // a failed lock all come to the early null return, and GDI+ is never loaded for them.
  HMODULE gdiplus = bytes ? LoadLibraryW(L"gdiplus.dll") : nullptr;
  if (!gdiplus) return nullptr;
  // The GDI+ startup input, laid out field by field because no GDI+ header is included. Version 1
  // with the defaults asks for no debug callback and lets GDI+ run its own background thread.
  struct StartupInput {
    UINT32 version = 1;
    void* debug_callback = nullptr;
    BOOL suppress_background_thread = FALSE;
    BOOL suppress_external_codecs = FALSE;
  };
  using Startup = int(WINAPI*)(ULONG_PTR*, const StartupInput*, void*);
  using Shutdown = void(WINAPI*)(ULONG_PTR);
  using FromStream = int(WINAPI*)(IStream*, void**);
  using ToBitmap = int(WINAPI*)(void*, HBITMAP*, DWORD);
  using Dispose = int(WINAPI*)(void*);
  // Looks up one exported entry point of the loaded library by name; null when it is absent.
  auto function = [gdiplus](const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(gdiplus, name));
  };
  auto startup = reinterpret_cast<Startup>(function("GdiplusStartup"));
  auto shutdown = reinterpret_cast<Shutdown>(function("GdiplusShutdown"));
  auto from_stream = reinterpret_cast<FromStream>(function("GdipCreateBitmapFromStream"));
  auto to_bitmap = reinterpret_cast<ToBitmap>(function("GdipCreateHBITMAPFromBitmap"));
  auto dispose = reinterpret_cast<Dispose>(function("GdipDisposeImage"));
  HBITMAP picture = nullptr;
  ULONG_PTR token = 0;
  const StartupInput input;
  // GDI+ calls return 0 on success. All five entry points must be found before startup is called,
  // so a successful startup can always be paired with shutdown.
  if (startup && shutdown && from_stream && to_bitmap && dispose &&
      startup(&token, &input, nullptr) == 0) {
    if (IStream* stream = SHCreateMemStream(bytes, SizeofResource(module, found))) {
      void* bitmap = nullptr;
      if (from_stream(stream, &bitmap) == 0 && bitmap) {
        // The HBITMAP is a GDI object of its own, so it outlives the GDI+ bitmap disposed next and
        // GDI+ shutting down. On failure, picture is set back to null so that no partial handle is
        // returned.
        if (to_bitmap(bitmap, &picture, 0xFFFFFFFF) != 0) picture = nullptr;
        dispose(bitmap);
      }
      stream->Release();
    }
    shutdown(token);
  }
  // The library is freed only after GDI+ has shut down. The bitmap returned is a plain GDI handle
  // that the caller owns.
  FreeLibrary(gdiplus);
  return picture;
}

}  // namespace

// The size is in dialog units and is also the smallest size the base allows. Passing false keeps
// the frame fixed, with no sizing border.
AboutWindow::AboutWindow()
    : Dialog(L"About " + ToWide(kProgramTitle), 298, 202, false) {}

// Each handle stays null until it is made, so only what was created is deleted.
AboutWindow::~AboutWindow() {
  if (title_font_) DeleteObject(title_font_);
  if (version_font_) DeleteObject(version_font_);
  if (picture_) DeleteObject(picture_);
}

void AboutWindow::CreateControls() {
  // The picture, stretched to its place at any DPI; named "Varnelle" for screen readers.
  AddControl(hwnd(), WC_STATICW, L"Varnelle", SS_BITMAP | SS_REALSIZECONTROL, kPicture);
  // With a null picture the static stays empty, and the rest of the dialog is made anyway.
  picture_ = LoadPicture();
  if (picture_) {
    SendMessageW(Item(kPicture), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_));
  }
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
  // Edit controls break lines only on "\r\n", so a "\r" goes before each "\n". For example, "a\nb"
  // becomes "a\r\nb".
  std::wstring terms;
  for (wchar_t c : ToWide(kAboutTermsOfUse)) {
    if (c == L'\n') terms += L'\r';
    terms += c;
  }
  // The box is read-only but is a tab stop, so the keyboard can reach the terms and scroll them.
  AddControl(hwnd(), WC_EDITW, terms,
             ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, kTerms,
             WS_EX_CLIENTEDGE);
  AddControl(hwnd(), WC_STATICW, L"", SS_ETCHEDHORZ, kLowerLine);
  AddControl(hwnd(), WC_STATICW, ToWide(kAboutCredits), SS_LEFT, kCredits);
  // OK is the default, so Enter reaches OnCommand as IDOK. The focus set here is on a child, so
  // the base's WM_INITDIALOG keeps it rather than moving it.
  HWND ok = AddButton(hwnd(), L"OK", IDOK, true);
  SetFocus(ok);
}

void AboutWindow::Layout(int width, int) {
  const UINT dpi = look().dpi();
  // Layout runs again on each size and DPI change, so the fonts from the last run are deleted
  // before new ones are made.
  if (title_font_) DeleteObject(title_font_);
  if (version_font_) DeleteObject(version_font_);
  // A blackletter face where the machine has one, else the system's serif.
  title_font_ = FontOf(L"Old English Text MT", 16, dpi, false);
  version_font_ = FontOf(L"Times New Roman", 10, dpi, false);
  SendMessageW(Item(kTitle), WM_SETFONT, reinterpret_cast<WPARAM>(title_font_), TRUE);
  SendMessageW(Item(kVersion), WM_SETFONT, reinterpret_cast<WPARAM>(version_font_), TRUE);
  // 128 by 150 pixels at 96 DPI.
  MoveWindow(Item(kPicture), look().X(6), look().Y(6), MulDiv(128, static_cast<int>(dpi), 96),
             MulDiv(150, static_cast<int>(dpi), 96), TRUE);
  // Place takes x, y, width and height in the same dialog units as width. The text column starts
  // at 105, to the right of the picture.
  look().Place(Item(kTitle), 105, 10, 172, 20);
  look().Place(Item(kVersion), 105, 32, 172, 10);
  look().Place(Item(kDescription), 105, 46, 172, 33);
  look().Place(Item(kAuthor), 105, 84, 172, 20);
  // The lower rows stretch with the width and keep a margin on each side. At the opening width of
  // 298, the terms box is 298 - 10 = 288 wide.
  look().Place(Item(kUpperLine), 4, 108, width - 8, 2);
  look().Place(Item(kTerms), 5, 113, width - 10, 45);
  look().Place(Item(kLowerLine), 5, 163, width - 10, 2);
  look().Place(Item(kCredits), 90, 168, width - 95, 29);
  // OK sits at the bottom left, in the same band as the credits, which start further right at x
  // 90.
  look().Place(Item(IDOK), 10, 182, 56, 14);
}

// Both OK and Cancel close the dialog, ending it with the id that came.
bool AboutWindow::OnCommand(int id, int, HWND) {
  if (id == IDOK || id == IDCANCEL) {
    End(id);
    return true;
  }
  return false;
}

// Handles no other message, so the base's default handling applies to all of them.
bool AboutWindow::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

}  // namespace varnelle::win32
