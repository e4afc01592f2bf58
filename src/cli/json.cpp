#include "cli/json.h"

#include <cstdio>
#include <ostream>

#include "platform/text_encoding.h"

namespace varnelle::cli {

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t at = pos;
    if (!NextUtf8(utf8, pos)) {
      out += "\\ufffd";
      continue;
    }
    if (pos - at > 1) {
      out.append(utf8, at, pos - at);
      continue;
    }
    const char c = utf8[at];
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void PrintMessage(std::ostream& err, bool json, MessageKind kind, std::string_view message) {
  if (json) {
    err << "{\"" << (kind == MessageKind::kError ? "error" : "note")
        << "\": " << JsonString(message) << "}\n";
  } else {
    err << "varnelle-cli: " << message << "\n";
  }
}

}  // namespace varnelle::cli
