// What varnelle.exe is asked on its command line:
//   varnelle [--game DIR] [ITEM.ITM | PACKAGE.KPX]
// The editor reads the file as for the Qt face: an item (.itm in any letter case) opens, a
// package (.kpx) starts its import, any other file is refused with a message.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varnelle::win32 {

inline constexpr const char* kUsage =
    "Usage: varnelle [--game DIR] [ITEM.ITM | PACKAGE.KPX]\n\n"
    "  --game DIR    use the game in DIR instead of the one chosen last\n"
    "  ITEM.ITM      open this item file\n"
    "  PACKAGE.KPX   import this package into the game\n"
    "  --help        show this help\n"
    "  --version     show the program's version";

struct CommandLine {
  std::optional<std::string> game;
  std::optional<std::string> file;  // an absolute path
  bool help = false;
  bool version = false;
  std::string problem;  // what could not be understood; "" when all was
};

// `args` without the program's own name; relative files are taken from the working directory.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace varnelle::win32
