#pragma once
// Reading a text file's lines one by one, for the small text files the program looks into
// (Wine's registry hives, weidu.conf, baldur.ini, the Lua settings of the Enhanced Editions);
// and a text's line breaks written as a file's other texts write them.

#include <cstddef>
#include <string>
#include <string_view>

namespace varnelle {

// The lines of `text` without their line ends ("\n" or "\r\n"). A final line without a line end
// counts; an empty text has no lines. The UTF-8 byte-order mark a Windows editor may put before
// the first line is no part of it. The text must outlive the reader.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
  }

  // Sets `line` to the next line and returns true, or returns false after the last one.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// How a file's texts end their lines.
enum class LineBreaks {
  kUnknown,  // no line break seen: a text's own are kept
  kLf,       // "\n"
  kCrLf,     // "\r\n", as Windows programs write them
};

// `text` with each of its line breaks ("\r\n", or "\n" alone) written as `breaks` has them;
// as it is for kUnknown. A "\r" alone is no line break and stays.
inline std::string WithLineBreaks(std::string_view text, LineBreaks breaks) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (breaks == LineBreaks::kUnknown || (text[i] != '\n' && !crlf)) {
      out += text[i];
      continue;
    }
    out += breaks == LineBreaks::kCrLf ? "\r\n" : "\n";
    if (crlf) ++i;
  }
  return out;
}

}  // namespace varnelle
