// The one way varnelle-cli writes a string into its JSON output (show, string and check --json).
#pragma once

#include <string>
#include <string_view>

namespace varnelle::cli {

// `utf8` as a JSON string, quotes included. JSON is Unicode text, so a byte that is not part of a
// UTF-8 character (a file name of another system's encoding) is shown as U+FFFD: any reader takes
// it, and it says plainly that the name cannot be shown, where the byte's Latin-1 reading would
// name a file that does not exist. The plain output keeps a name's bytes as they are.
std::string JsonString(std::string_view utf8);

}  // namespace varnelle::cli
