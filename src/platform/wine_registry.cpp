#include "platform/wine_registry.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/text_encoding.h"
#include "platform/text_lines.h"

namespace varnelle {
namespace {

constexpr std::string_view kHiveHeader = "WINE REGISTRY Version 2";

const TextEncoding& Windows1252() {
  static const TextEncoding encoding = *TextEncoding::Named("windows-1252");
  return encoding;
}

uint32_t Windows1252CodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  size_t pos = 0;
  const std::string utf8 =
      Windows1252().ToUtf8(std::string_view(reinterpret_cast<char*>(&byte), 1));
  return NextUtf8(utf8, pos).value_or(0xFFFD);
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

size_t SkipSpaces(std::string_view line, size_t pos) {
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  return pos;
}

// Key and value names match whatever their letter case.
void FoldCase(std::u16string& text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
}

// An ANSI name as the program passes it, in the hive's Unicode.
std::u16string FoldedName(const std::string& ansi) {
  std::u16string name;
  name.reserve(ansi.size());
  for (char c : ansi) {
    name += static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(c)));
  }
  FoldCase(name);
  return name;
}

// The hive's lines one by one, without their line ends.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : lines_(text) {}
  bool Next(std::string_view& line) {
    if (!lines_.Next(line)) return false;
    // Wine reads each line as a C string: a zero byte ends it.
    if (const void* zero = std::memchr(line.data(), 0, line.size())) {
      line = line.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - line.data()));
    }
    return true;
  }

 private:
  TextLines lines_;
};

constexpr size_t kMalformed = std::string_view::npos;

// Appends the UTF-8 character at `pos` to `out` and returns the position after it. A byte that
// does not start a well-formed character is passed over, as Wine does.
size_t DecodeUtf8(std::string_view line, size_t pos, std::u16string& out) {
  const std::optional<uint32_t> c = NextUtf8(line, pos);
  if (!c) return pos;
  if (*c <= 0xFFFF) {
    out += static_cast<char16_t>(*c);
  } else {
    const uint32_t v = *c - 0x10000;
    out += static_cast<char16_t>(0xD800 | v >> 10);
    out += static_cast<char16_t>(0xDC00 | (v & 0x3FF));
  }
  return pos;
}

// Reads a text written with Wine's escapes from `pos` up to the unescaped `end_char` into
// `out`. Returns the position after `end_char`, or kMalformed when the line ends first.
size_t ParseEscaped(std::string_view line, size_t pos, char end_char, std::u16string& out) {
  out.clear();
  while (pos < line.size() && line[pos] != end_char) {
    if (line[pos] == '\\') {
      if (++pos >= line.size()) return kMalformed;
      const char escape = line[pos];
      char16_t control = 0;
      switch (escape) {
        case 'a':
          control = 0x07;
          break;
        case 'b':
          control = 0x08;
          break;
        case 'e':
          control = 0x1B;
          break;
        case 'f':
          control = 0x0C;
          break;
        case 'n':
          control = 0x0A;
          break;
        case 'r':
          control = 0x0D;
          break;
        case 't':
          control = 0x09;
          break;
        case 'v':
          control = 0x0B;
          break;
        default:
          break;
      }
      if (control != 0) {
        out += control;
        ++pos;
        continue;
      }
      if (escape == 'x') {  // up to four hexadecimal digits
        ++pos;
        uint32_t code = 0;
        int digits = 0;
        while (digits < 4 && pos < line.size() && HexValue(line[pos]) >= 0) {
          code = code * 16 + static_cast<uint32_t>(HexValue(line[pos++]));
          ++digits;
        }
        out += digits > 0 ? static_cast<char16_t>(code) : u'x';
        continue;
      }
      if (escape >= '0' && escape <= '7') {  // up to three octal digits
        uint32_t code = 0;
        for (int digits = 0;
             digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++digits) {
          code = code * 8 + static_cast<uint32_t>(line[pos++] - '0');
        }
        out += static_cast<char16_t>(code);
        continue;
      }
      // Any other escaped character stands for itself ("\\", "\"", "\]").
    }
    if (static_cast<unsigned char>(line[pos]) < 0x80) {
      out += static_cast<char16_t>(line[pos++]);
    } else {
      pos = DecodeUtf8(line, pos, out);
    }
  }
  if (pos >= line.size()) return kMalformed;
  return pos + 1;
}

void AppendUtf16Le(std::string& bytes, const std::u16string& text) {
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
}

// One value's definition as the hive holds it.
struct StoredValue {
  uint32_t type = kRegNone;
  std::string bytes;  // text types: UTF-16LE with the terminator
};

// Reads the data of a value from `pos` of `line`, going on to the following lines for a byte
// list that continues. Returns false for a definition Wine would not load.
bool ParseData(LineReader& lines, std::string_view line, size_t pos, StoredValue& value) {
  std::string_view rest = line.substr(pos);
  auto starts = [&](std::string_view tag) { return rest.substr(0, tag.size()) == tag; };

  uint32_t type = kRegNone;
  size_t text_at = 0;
  if (starts("\"")) {
    type = kRegSz, text_at = 1;
  } else if (starts("str:\"")) {
    type = kRegSz, text_at = 5;
  } else if (starts("str(2):\"")) {
    type = kRegExpandSz, text_at = 8;
  } else if (starts("str(7):\"")) {
    type = kRegMultiSz, text_at = 8;
  }
  if (text_at != 0) {
    std::u16string text;
    if (ParseEscaped(line, pos + text_at, '"', text) == kMalformed) return false;
    text += u'\0';
    value.type = type;
    value.bytes.clear();
    AppendUtf16Le(value.bytes, text);
    return true;
  }

  if (starts("dword:")) {
    size_t at = SkipSpaces(line, pos + 6);
    uint32_t number = 0;
    int significant = 0;  // digits from the first one that is not zero
    size_t digits = 0;
    for (; at < line.size() && HexValue(line[at]) >= 0; ++at, ++digits) {
      const int digit = HexValue(line[at]);
      if (significant > 0 || digit != 0) ++significant;
      number = number << 4 | static_cast<uint32_t>(digit);
    }
    if (digits == 0 || significant > 8) return false;
    value.type = kRegDword;
    value.bytes.clear();
    for (int i = 0; i < 4; ++i) value.bytes += static_cast<char>(number >> (8 * i) & 0xFF);
    return true;
  }

  size_t at = 0;
  if (starts("hex:")) {
    type = kRegBinary;
    at = pos + 4;
  } else if (starts("hex(")) {
    at = pos + 4;
    size_t digits = 0;
    for (; at < line.size() && HexValue(line[at]) >= 0; ++at, ++digits) {
      type = type << 4 | static_cast<uint32_t>(HexValue(line[at]));
    }
    if (digits == 0 || digits > 8 || line.substr(at, 2) != "):") return false;
    at += 2;
  } else {
    return false;
  }
  // A byte list: pairs of hexadecimal digits separated by commas; a backslash at the end of a
  // line continues the list on the next one.
  std::string bytes;
  for (;;) {
    while (at < line.size() && HexValue(line[at]) >= 0) {
      int byte = HexValue(line[at++]);
      if (at < line.size() && HexValue(line[at]) >= 0) byte = byte * 16 + HexValue(line[at++]);
      bytes += static_cast<char>(byte);
      if (at < line.size() && line[at] == ',') ++at;
    }
    at = SkipSpaces(line, at);
    if (at == line.size()) break;
    if (line[at] != '\\') return false;
    if (!lines.Next(line)) return false;
    at = SkipSpaces(line, 0);
  }
  value.type = type;
  value.bytes = std::move(bytes);
  return true;
}

// What the scan found for one candidate key.
struct KeyFindings {
  std::u16string name;  // case-folded
  bool seen = false;
  bool has_value = false;
  StoredValue value;
};

// The keys to look in for `sub_key`, best first: a 32-bit program's view of "Software" first.
std::vector<KeyFindings> CandidateKeys(const std::string& sub_key) {
  std::vector<KeyFindings> keys;
  const std::u16string plain = FoldedName(sub_key);
  const std::u16string software = u"software\\";
  const std::u16string wow = u"wow6432node";
  if (plain.size() > software.size() && plain.compare(0, software.size(), software) == 0) {
    std::u16string rest = plain.substr(software.size());
    bool already_32_bit = rest.compare(0, wow.size(), wow) == 0 &&
                          (rest.size() == wow.size() || rest[wow.size()] == u'\\');
    if (!already_32_bit) keys.push_back({software + wow + u"\\" + rest, false, false, {}});
  }
  keys.push_back({plain, false, false, {}});
  return keys;
}

}  // namespace

int Windows1252Byte(uint32_t code_point) { return Windows1252().ByteFor(code_point); }

std::string Windows1252ToUtf8(std::string_view bytes) { return Windows1252().ToUtf8(bytes); }

RegistryValue WineRegistry::Query(RegistryRoot root, const std::string& sub_key,
                                  const std::string& value_name, uint32_t capacity) {
  RegistryValue result;  // not found until found
  if (root != RegistryRoot::kLocalMachine) return result;

  LineReader lines(hive_);
  std::string_view line;
  // Wine loads nothing from a file without its header.
  if (!lines.Next(line) || line != kHiveHeader) return result;

  std::vector<KeyFindings> keys = CandidateKeys(sub_key);
  const std::u16string wanted_name = FoldedName(value_name);
  KeyFindings* section = nullptr;  // the section being read, when it is one of the keys
  std::u16string name;
  while (lines.Next(line)) {
    const size_t start = SkipSpaces(line, 0);
    if (start == line.size()) continue;
    const char first = line[start];
    if (first == '[') {  // [key\\path] timestamp
      section = nullptr;
      if (ParseEscaped(line, start + 1, ']', name) == kMalformed) continue;
      FoldCase(name);
      for (KeyFindings& key : keys) {
        if (key.name == name) {
          key.seen = true;
          section = &key;
          break;
        }
      }
    } else if (section && (first == '"' || first == '@')) {  // "name"=data or @=data
      size_t at = start + 1;
      if (first == '@') {
        name.clear();
      } else {
        at = ParseEscaped(line, at, '"', name);
        if (at == kMalformed) continue;
        FoldCase(name);
      }
      at = SkipSpaces(line, at);
      if (at == line.size() || line[at] != '=') continue;
      at = SkipSpaces(line, at + 1);
      if (name != wanted_name) continue;
      // A later definition of the same value replaces an earlier one.
      StoredValue value;
      if (ParseData(lines, line, at, value)) {
        section->value = std::move(value);
        section->has_value = true;
      }
    }
    // Comments (#, ;), key options (#time=...) and anything unrecognised are passed over.
  }

  const KeyFindings* key = nullptr;
  for (const KeyFindings& candidate : keys) {
    if (candidate.seen) {
      key = &candidate;
      break;
    }
  }
  if (!key || !key->has_value) return result;

  const StoredValue& stored = key->value;
  result.type = stored.type;
  if (stored.type == kRegSz || stored.type == kRegExpandSz || stored.type == kRegMultiSz) {
    // Unicode text reaches the program in its code page, one byte per character.
    const size_t units = stored.bytes.size() / 2;
    result.bytes.reserve(units);
    for (size_t i = 0; i < units; ++i) {
      const auto low = static_cast<unsigned char>(stored.bytes[2 * i]);
      const auto high = static_cast<unsigned char>(stored.bytes[2 * i + 1]);
      const int byte = Windows1252Byte(static_cast<uint32_t>(low | high << 8));
      if (byte < 0) {
        result.status = kRegistryNoTranslation;
        result.bytes.clear();
        return result;
      }
      result.bytes += static_cast<char>(byte);
    }
  } else {
    result.bytes = stored.bytes;
  }
  if (result.bytes.size() > capacity) {
    result.status = kRegistryMoreData;
    result.bytes.clear();
    return result;
  }
  result.status = kRegistryOk;
  return result;
}

}  // namespace varnelle
