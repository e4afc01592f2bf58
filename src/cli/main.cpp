// varnelle-cli: Varnelle's commands for scripts and mod installers.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

// The command line as UTF-8, as every name and text in the program is.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
  // Windows hands main() its arguments in the code page, which cannot hold every file name or
  // text; the wide command line holds them all.
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide && i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
    arg.pop_back();  // the terminator
    args.push_back(std::move(arg));
  }
  LocalFree(wide);
  return args;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace

namespace {

int Run(int argc, char** argv) {
#ifdef _WIN32
  // Texts go in and out byte for byte: a description's own "\r\n" stays as it is, and no "\n"
  // becomes "\r\n" on the way.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const std::vector<std::string> args = Arguments(argc, argv);
  varnelle::cli::Environment env;
  env.in = &std::cin;
  env.out = &std::cout;
  env.err = &std::cerr;
  std::error_code error;
  const std::u8string folder = std::filesystem::current_path(error).u8string();
  env.working_directory.assign(folder.begin(), folder.end());
  return varnelle::cli::Main(args, env);
}

}  // namespace

// Every failure the program knows of is a message and exit 1 already; this is the last resort
// for one it does not (memory running out), so that a script still gets a message and a status.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "varnelle-cli: an unexpected error stopped the command: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "varnelle-cli: an unexpected error stopped the command\n";
  }
  return 1;
}
