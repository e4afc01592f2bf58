/*
 * Turns the program's arguments into a CommandLine, reading them left to right. It stops at the
 * first problem and returns it together with whatever was read before. A file argument is made
 * absolute against the working directory.
 */
#include "win32/command_line.h"

#include <windows.h>

#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

// The first call asks only for the size, terminator included, and the second fills the buffer.
// When either call fails, or the size has grown in between, the path is returned as it was given.
std::string Absolute(const std::string& path) {
  const std::wstring wide = ToWide(path);
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  return ToUtf8(full);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "--help" || a == "-h" || a == "/?") {
      line.help = true;
    } else if (a == "--version") {
      line.version = true;
    } else if (a == "--game") {
      if (k + 1 >= args.size()) {
        line.problem = "--game needs the game's folder: --game DIR";
        return line;
      }
      line.game = args[++k];
    } else if (a.rfind("--game=", 0) == 0) {
      line.game = a.substr(7);
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      line.problem = "Unknown option " + a;
      return line;
    } else if (line.file) {
      line.problem = "Only one file can be opened at a time; " + a + " is one too many";
      return line;
    } else {
      line.file = Absolute(a);
    }
  }
  return line;
}

}  // namespace varnelle::win32
