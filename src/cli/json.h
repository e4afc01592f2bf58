// The JSON documents varnelle-cli prints (show, string, check and history with --json): built as
// nlohmann-json values, printed in one layout.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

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

}  // namespace varnelle::cli
