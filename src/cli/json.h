// The JSON documents varnelle-cli prints (show, string, check and history with --json): built as
// nlohmann-json values, printed in one layout.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace varnelle::cli {

// A document whose keys keep the order they were set in.
using Json = nlohmann::ordered_json;

// `doc` on one line, a space after every comma and colon between values ({"strref": 0, "text":
// "Sword"}), without a final line break. JSON is Unicode text, so a byte of a string that is not
// part of a UTF-8 character (a file name of another system's encoding) is shown as \ufffd, one for
// each such byte: any reader takes it, and it says plainly that the name cannot be shown, where
// the byte's Latin-1 reading would name a file that does not exist (U+FFFD itself is written so
// too). The plain output keeps a name's bytes as they are.
std::string JsonLine(Json doc);

enum class MessageKind {
  kError,  // what failed or was refused
  kNote,   // what the user should know of a command that goes on
};

// One message on standard error: "varnelle-cli: MESSAGE" on a line of its own, or, with --json,
// one JSON object on a line, {"error": "MESSAGE"} or {"note": "MESSAGE"}, so that a script
// reads every line the program writes as JSON.
void PrintMessage(std::ostream& err, bool json, MessageKind kind, std::string_view message);

}  // namespace varnelle::cli
