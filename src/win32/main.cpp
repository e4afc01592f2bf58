// varnelle.exe: the editor's native Windows face.
//   varnelle [--game DIR] [ITEM.ITM | PACKAGE.KPX]
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/version.h"
#include "win32/command_line.h"
#include "win32/controls.h"
#include "win32/main_window.h"
#include "win32/registry_settings.h"

namespace {

int Run(int show) {
  using namespace varnelle;
  using namespace varnelle::win32;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int k = 1; argv && k < argc; ++k) args.push_back(ToUtf8(argv[k]));
  if (argv) LocalFree(argv);

  const CommandLine line = ParseCommandLine(args);
  if (!line.problem.empty() || line.help) {
    MessageBoxW(nullptr, ToWide(line.help ? kUsage : line.problem + "\n\n" + kUsage).c_str(),
                ToWide(kProgramTitle).c_str(), line.help ? MB_OK : MB_OK | MB_ICONERROR);
    return line.help ? 0 : 2;
  }
  if (line.version) {
    MessageBoxW(nullptr, ToWide(std::string(kProgramTitle) + " " + kVersionText).c_str(),
                ToWide(kProgramTitle).c_str(), MB_OK);
    return 0;
  }

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                                    ICC_LISTVIEW_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // The shell's folder browser of Export as Mod wants COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  RegistrySettings settings;
  MainWindow::Context context;
  context.editor.settings = &settings;
  context.editor.command_line_game = line.game;
  // An item of a game's override opens in that game: the editor reads which one it is.
  context.editor.command_line_file = line.file;
  const char* exit_after_show = std::getenv("VARNELLE_EXIT_AFTER_SHOW");
  context.exit_after_first_paint = exit_after_show && *exit_after_show;

  MainWindow window(context);
  window.Create(show);
  const int code = window.RunMessageLoop();
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}

}  // namespace

// Every failure the program knows of is shown in a message box; this is the last resort for one
// it does not (memory running out), so that it ends with a message rather than an abort.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  try {
    return Run(show);
  } catch (const std::exception& e) {
    MessageBoxW(nullptr,
                (L"An unexpected error stopped the program: " + varnelle::win32::ToWide(e.what()))
                    .c_str(),
                L"Varnelle", MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBoxW(nullptr, L"An unexpected error stopped the program.", L"Varnelle",
                MB_OK | MB_ICONERROR);
  }
  return 1;
}
