// The one way varnelle-cli writes a string into its JSON output (show, string and check --json).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace varnelle::cli {

enum class MessageKind {
  kError,  // what failed or was refused
  kNote,   // what the user should know of a command that goes on
};

// One message on standard error: "varnelle-cli: MESSAGE" on a line of its own, or, with --json,
// one JSON object on a line, {"error": "MESSAGE"} or {"note": "MESSAGE"}, so that a script
// reads every line the program writes as JSON.
void PrintMessage(std::ostream& err, bool json, MessageKind kind, std::string_view message);

// `utf8` as a JSON string, quotes included. JSON is Unicode text, so a byte that is not part of a
// UTF-8 character (a file name of another system's encoding) is shown as U+FFFD: any reader takes
// it, and it says plainly that the name cannot be shown, where the byte's Latin-1 reading would
// name a file that does not exist. The plain output keeps a name's bytes as they are.
std::string JsonString(std::string_view utf8);

}  // namespace varnelle::cli
