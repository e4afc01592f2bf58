// An empty Win32 main window: the start-up time of varnelle.exe under Wine is measured beside this
// one's. It is built as varnelle.exe is (Unicode wWinMain, -mwindows, static, its manifest),
// and with VARNELLE_EXIT_AFTER_SHOW set it leaves right after its first paint, as the program
// does, so that whole processes are timed from start to first picture.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <cstdlib>

namespace {

constexpr UINT kExitNow = WM_APP + 1;
bool exit_after_paint = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      // A posted message comes before any later paint: the first one to arrive once this paint
      // is over, like a zero timer in the Qt face.
      if (exit_after_paint) PostMessageW(window, kExitNow, 0, 0);
      return 0;
    }
    case kExitNow:
      // As varnelle.exe leaves: the whole picture flushed, then out, nothing torn down.
      RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      GdiFlush();
      std::_Exit(0);
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, w, l);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  exit_after_paint = GetEnvironmentVariableW(L"VARNELLE_EXIT_AFTER_SHOW", nullptr, 0) > 0;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = L"VarnelleEmptyWindow";
  if (!RegisterClassExW(&window_class)) return 1;
  HWND window = CreateWindowExW(0, window_class.lpszClassName, L"Varnelle", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 640, 400, nullptr, nullptr,
                                instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
