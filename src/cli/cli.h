// varnelle-cli: the engine's commands for scripts and mod installers, on the same files and with
// the same sentences as the windows.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/file_system.h"

namespace varnelle::cli {

// What the command line reaches of the world; tests give their own.
struct Environment {
  FileSystem* fs = &RealFileSystem();
  std::istream* in = nullptr;   // standard input, for @-
  std::ostream* out = nullptr;  // what a command prints
  std::ostream* err = nullptr;  // messages
  std::string working_directory;
};

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;  // refused or failed; the message says what (if anything) changed
inline constexpr int kUsage = 2;   // a mistake in the command line

// Runs one command line (without the program's name) and returns its exit status.
int Main(const std::vector<std::string>& args, const Environment& env);

}  // namespace varnelle::cli
