// What varnelle.exe is asked on its command line:
//   varnelle [--game DIR] [ITEM.ITM | PACKAGE.KPX]
// A package (.kpx in any letter case) starts its import; any other file is opened as an item.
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
  std::optional<std::string> item;     // an absolute path
  std::optional<std::string> package;  // an absolute path
  bool help = false;
  bool version = false;
  std::string problem;  // what could not be understood; "" when all was
};

// `args` without the program's own name; relative files are taken from the working directory.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace varnelle::win32
