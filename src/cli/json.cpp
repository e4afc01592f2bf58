#include "cli/json.h"

#include <ostream>
#include <string_view>

#include "platform/text_encoding.h"

namespace varnelle::cli {
namespace {

// Every string of `value` made UTF-8: each byte that is not part of a character becomes U+FFFD.
void ReplaceWhatIsNotUtf8(Json& value) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (FirstMalformedUtf8(text)) value = TextEncoding::Utf8().ToUtf8(text);
  } else if (value.is_structured()) {
    for (Json& element : value) ReplaceWhatIsNotUtf8(element);
  }
}

}  // namespace

std::string JsonLine(Json doc) {
  ReplaceWhatIsNotUtf8(doc);
  // Indented by 0, the library puts every element on a line of its own, with a space after each
  // key's colon. A line break is never part of a string, which holds it as \n: each one stands
  // between two elements, after a comma, or next to a bracket. A backslash is always the start of
  // an escape within a string.
  const std::string lines = doc.dump(0);
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(lines.size());
  for (size_t pos = 0; pos < lines.size(); ++pos) {
    const char c = lines[pos];
    if (c == '\n') {
      if (!out.empty() && out.back() == ',') out += ' ';
    } else if (c == '\\' && pos + 1 < lines.size()) {
      // A backspace and a form feed by their numbers, as every other control character.
      const char escaped = lines[++pos];
      out += escaped == 'b' ? "\\u0008" : escaped == 'f' ? "\\u000c" : std::string{c, escaped};
    } else if (std::string_view(lines).substr(pos, kReplacement.size()) == kReplacement) {
      out += "\\ufffd";
      pos += kReplacement.size() - 1;
    } else {
      out += c;
    }
  }
  return out;
}

void PrintMessage(std::ostream& err, bool json, MessageKind kind, std::string_view message) {
  if (json) {
    err << JsonLine(Json{{kind == MessageKind::kError ? "error" : "note", std::string(message)}})
        << "\n";
  } else {
    err << "varnelle-cli: " << message << "\n";
  }
}

}  // namespace varnelle::cli
