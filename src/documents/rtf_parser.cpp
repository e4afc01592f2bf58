#include "documents/rtf_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

#include "platform/file_toolkit.h"
#include "platform/text_encoding.h"

namespace varnelle {
namespace {

// What the text of a group is for.
enum class Dest { kText, kSkip, kFontTable, kColorTable };

// The properties RTF saves at "{" and restores at "}".
struct GroupState {
  RtfCharFormat format;
  int font_number = -2;  // -2: the document's default font (\deff)
  RtfAlign align = RtfAlign::kLeft;
  int left_indent = 0;  // twips
  int right_indent = 0;
  int first_indent = 0;
  int uc = 1;  // characters of fallback text after each \uN
  Dest dest = Dest::kText;
};

// Destinations whose content is not shown.
constexpr std::array<const char*, 46> kSkippedDestinations = {
    "annotation", "atnauthor", "atndate", "atnid",    "atnref",     "author",
    "buptim",     "category",  "comment", "company",  "creatim",    "datastore",
    "doccomm",    "filetbl",   "footer",  "footerf",  "footerl",    "footerr",
    "footnote",   "ftncn",     "ftnsep",  "ftnsepc",  "header",     "headerf",
    "headerl",    "headerr",   "info",    "keywords", "listtable",  "listoverridetable",
    "nonshppict", "object",    "objdata", "operator", "pict",       "pn",
    "printim",    "revtbl",    "revtim",  "rsidtbl",  "stylesheet", "subject",
    "themedata",  "title",     "txe",     "xe"};

bool IsSkippedDestination(std::string_view word) {
  return std::any_of(kSkippedDestinations.begin(), kSkippedDestinations.end(),
                     [&](const char* d) { return word == d; });
}

// Characters RTF names by a control word.
std::optional<char32_t> NamedCharacter(std::string_view word) {
  struct Named {
    const char* word;
    char32_t ch;
  };
  static constexpr Named kNamed[] = {
      {"emdash", 0x2014},  {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
      {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
      {"enspace", 0x2002}, {"qmspace", 0x2005}};
  for (const Named& n : kNamed) {
    if (word == n.word) return n.ch;
  }
  return std::nullopt;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Parser {
 public:
  explicit Parser(std::string_view in) : in_(in) { stack_.emplace_back(); }

  RtfDocument Run() {
    size_t i = 0;
    while (i < in_.size()) {
      const char c = in_[i];
      if (c == '{') {
        Open();
        ++i;
      } else if (c == '}') {
        ++i;
        if (Close()) break;  // the document's own group has ended
      } else if (c == '\\') {
        i = Control(i);
      } else {
        if (c != '\r' && c != '\n') Literal(c);
        ++i;
      }
    }
    Finish();
    return std::move(doc_);
  }

 private:
  GroupState& state() { return stack_.back(); }
  bool skipping() const { return overflow_ > 0 || stack_.back().dest == Dest::kSkip; }

  void Open() {
    pending_skip_ = 0;
    if (stack_.size() > static_cast<size_t>(kRtfMaxDepth) || overflow_ > 0) {
      ++overflow_;
      return;
    }
    stack_.push_back(stack_.back());
  }

  // True when the outermost group closed.
  bool Close() {
    pending_skip_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return false;
    }
    if (state().dest == Dest::kFontTable) CommitFont();
    if (stack_.size() <= 1) return true;  // a stray "}"
    stack_.pop_back();
    return stack_.size() == 1;
  }

  // Reads the control word or symbol at `i` (a backslash); returns where reading goes on.
  size_t Control(size_t i) {
    const size_t n = in_.size();
    if (i + 1 >= n) return n;
    const char c = in_[i + 1];
    if (IsLetter(c)) {
      size_t j = i + 1;
      while (j < n && IsLetter(in_[j])) ++j;
      std::string_view word = in_.substr(i + 1, j - i - 1);
      if (word.size() > 32) word = {};  // longer than any RTF word: read past it
      bool has_param = false;
      int64_t param = 0;
      bool negative = false;
      if (j + 1 < n && in_[j] == '-' && IsDigit(in_[j + 1])) {
        negative = true;
        ++j;
      }
      while (j < n && IsDigit(in_[j])) {
        has_param = true;
        if (param < 100000000000) param = param * 10 + (in_[j] - '0');
        ++j;
      }
      if (negative) param = -param;
      param = std::clamp<int64_t>(param, std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
      if (j < n && in_[j] == ' ') ++j;
      if (word == "bin") {
        // Raw binary data follows the word: never text, whatever the bytes are.
        const uint64_t length = has_param && param > 0 ? static_cast<uint64_t>(param) : 0;
        return j + static_cast<size_t>(std::min<uint64_t>(length, n - j));
      }
      if (pending_skip_ > 0) {
        --pending_skip_;
      } else if (!word.empty()) {
        Word(word, has_param, static_cast<int>(param));
      }
      return j;
    }
    if (c == '\'') {
      const int hi = i + 2 < n ? HexValue(in_[i + 2]) : -1;
      const int lo = i + 3 < n ? HexValue(in_[i + 3]) : -1;
      if (hi < 0 || lo < 0) return std::min(n, i + 2);
      if (pending_skip_ > 0) {
        --pending_skip_;
      } else {
        Byte(static_cast<char>(hi * 16 + lo));
      }
      return i + 4;
    }
    if (pending_skip_ > 0) {
      --pending_skip_;
      return i + 2;
    }
    Symbol(c);
    return i + 2;
  }

  void Literal(char c) {
    if (pending_skip_ > 0) {
      --pending_skip_;
      return;
    }
    if (skipping()) return;
    if (state().dest == Dest::kColorTable) {
      if (c == ';') CommitColor();
      return;
    }
    if (state().dest == Dest::kFontTable) {
      if (c == ';') {
        CommitFont();
      } else if (static_cast<unsigned char>(c) >= 0x20) {
        AppendFontName(std::string_view(&c, 1));
      }
      return;
    }
    if (c == '\t') {
      Text("\t", false);
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      Text(std::string_view(&c, 1), false);
    }
  }

  // A byte from a \'hh escape.
  void Byte(char b) {
    if (skipping() || (static_cast<unsigned char>(b) < 0x20 && b != '\t')) return;
    if (state().dest == Dest::kFontTable) {
      AppendFontName(std::string_view(&b, 1));
    } else if (state().dest == Dest::kText) {
      Text(std::string_view(&b, 1), false);
    }
  }

  void Symbol(char c) {
    if (c == '*') {
      // An optional destination this reader does not know: skip its group.
      if (overflow_ == 0) state().dest = Dest::kSkip;
      return;
    }
    if (skipping()) return;
    if (c == '\r' || c == '\n') {
      if (state().dest == Dest::kText) EndParagraph();
      return;
    }
    if (c == '\\' || c == '{' || c == '}') {
      Literal(c);
      return;
    }
    if (state().dest != Dest::kText) return;
    if (c == '~') Character(0x00A0);
    if (c == '-') Character(0x00AD);
    if (c == '_') Character(0x2011);
  }

  void Word(std::string_view word, bool has_param, int param) {
    if (skipping()) return;
    GroupState& s = state();
    // Words that start a destination.
    if (word == "fonttbl") {
      s.dest = Dest::kFontTable;
      return;
    }
    if (word == "colortbl") {
      s.dest = Dest::kColorTable;
      colors_.clear();
      ResetColor();
      return;
    }
    if (IsSkippedDestination(word)) {
      s.dest = Dest::kSkip;
      return;
    }
    // Words of the document header, wherever they come.
    if (word == "ansicpg") {
      if (has_param && param > 0 && param <= 65535) doc_.code_page = param;
      return;
    }
    if (word == "deff") {
      if (has_param) default_font_ = param;
      return;
    }
    if (s.dest == Dest::kColorTable) {
      int* component = word == "red"     ? &red_
                       : word == "green" ? &green_
                       : word == "blue"  ? &blue_
                                         : nullptr;
      if (component != nullptr) {
        *component = std::clamp(param, 0, 255);
        color_given_ = true;
      }
      return;
    }
    if (s.dest == Dest::kFontTable) {
      FontTableWord(word, has_param, param);
      return;
    }
    TextWord(word, has_param, param);
  }

  void FontTableWord(std::string_view word, bool has_param, int param) {
    if (word == "f") {
      CommitFont();
      font_number_ = has_param ? param : 0;
      font_open_ = true;
      return;
    }
    static constexpr std::pair<const char*, RtfFontFamily> kFamilies[] = {
        {"fnil", RtfFontFamily::kAny},       {"froman", RtfFontFamily::kRoman},
        {"fswiss", RtfFontFamily::kSwiss},   {"fmodern", RtfFontFamily::kModern},
        {"fscript", RtfFontFamily::kScript}, {"fdecor", RtfFontFamily::kDecor},
        {"ftech", RtfFontFamily::kTech},     {"fbidi", RtfFontFamily::kAny}};
    for (const auto& [name, family] : kFamilies) {
      if (word == name) font_.family = family;
    }
  }

  void TextWord(std::string_view word, bool has_param, int param) {
    GroupState& s = state();
    const bool on = !has_param || param != 0;
    if (word == "par" || word == "sect" || word == "page" || word == "row") {
      EndParagraph();
    } else if (word == "line") {
      Character(0x2028);
    } else if (word == "tab" || word == "cell") {
      Text("\t", false);
    } else if (word == "b") {
      s.format.bold = on;
    } else if (word == "i") {
      s.format.italic = on;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" ||
               word == "uldash" || word == "ulth" || word == "ulwave") {
      s.format.underline = on;
    } else if (word == "ulnone") {
      s.format.underline = false;
    } else if (word == "fs") {
      s.format.half_points = has_param && param > 0 ? std::clamp(param, 2, 3276) : 24;
    } else if (word == "cf") {
      const size_t k = has_param && param > 0 ? static_cast<size_t>(param) : 0;
      s.format.has_color = k < colors_.size() && colors_[k].has_value();
      s.format.color = s.format.has_color ? *colors_[k] : RtfColor{};
    } else if (word == "f") {
      s.font_number = has_param ? param : 0;
    } else if (word == "plain") {
      s.format = RtfCharFormat{};
      s.font_number = -2;
    } else if (word == "pard") {
      s.align = RtfAlign::kLeft;
      s.left_indent = s.right_indent = s.first_indent = 0;
    } else if (word == "li") {
      s.left_indent = Indent(has_param, param);
    } else if (word == "ri") {
      s.right_indent = Indent(has_param, param);
    } else if (word == "fi") {
      s.first_indent = Indent(has_param, param);
    } else if (word == "ql") {
      s.align = RtfAlign::kLeft;
    } else if (word == "qc") {
      s.align = RtfAlign::kCenter;
    } else if (word == "qr") {
      s.align = RtfAlign::kRight;
    } else if (word == "qj") {
      s.align = RtfAlign::kJustify;
    } else if (word == "uc") {
      s.uc = has_param ? std::clamp(param, 0, 1 << 16) : 1;
    } else if (word == "u") {
      if (!has_param) return;
      // A signed 16-bit value: negative numbers stand for the upper half.
      UnicodeUnit(static_cast<uint16_t>(static_cast<uint32_t>(param) & 0xFFFF));
      pending_skip_ = s.uc;
    } else if (auto named = NamedCharacter(word)) {
      Character(*named);
    }
  }

  // An indent in twips, kept within the width of a wide page.
  static int Indent(bool has_param, int param) {
    constexpr int kLimit = 22 * 1440;
    return has_param ? std::clamp(param, -kLimit, kLimit) : 0;
  }

  // The paragraph properties in force, given to the paragraph being read.
  void TakeParagraphFormat() {
    const GroupState& s = state();
    paragraph_.align = s.align;
    paragraph_.left_indent = s.left_indent;
    paragraph_.right_indent = s.right_indent;
    paragraph_.first_indent = s.first_indent;
  }

  // One UTF-16 code unit from \uN; surrogate pairs come as two.
  void UnicodeUnit(uint16_t unit) {
    if (unit >= 0xDC00 && unit <= 0xDFFF && high_surrogate_ != 0) {
      const char32_t c = 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) +
                         (static_cast<char32_t>(unit) - 0xDC00);
      high_surrogate_ = 0;
      Character(c);
      return;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      FlushSurrogate();
      high_surrogate_ = unit;
      return;
    }
    Character(unit >= 0xDC00 && unit <= 0xDFFF ? 0xFFFD : unit);
  }

  void FlushSurrogate() {
    if (high_surrogate_ == 0) return;
    high_surrogate_ = 0;
    Character(0xFFFD);
  }

  void Character(char32_t c) {
    if (c < 0x20 && c != '\t') return;
    std::string utf8;
    AppendUtf8(utf8, c);
    if (state().dest == Dest::kFontTable) {
      AppendFontName(utf8);
    } else if (state().dest == Dest::kText) {
      Text(utf8, true);
    }
  }

  // Text in the current format: code-page bytes, or UTF-8 when `utf8`.
  void Text(std::string_view text, bool utf8) {
    FlushSurrogate();
    RtfCharFormat format = state().format;
    format.font = FontIndex(state().font_number);
    TakeParagraphFormat();
    if (paragraph_.runs.empty() || paragraph_.runs.back().utf8 != utf8 ||
        !(paragraph_.runs.back().format == format)) {
      paragraph_.runs.push_back(RtfRun{format, utf8, {}});
    }
    paragraph_.runs.back().text.append(text);
  }

  void EndParagraph() {
    FlushSurrogate();
    TakeParagraphFormat();
    doc_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = RtfParagraph{};
  }

  void Finish() {
    FlushSurrogate();
    CommitFont();
    if (!paragraph_.runs.empty()) doc_.paragraphs.push_back(std::move(paragraph_));
  }

  int FontIndex(int number) const {
    if (number == -2) number = default_font_;
    auto it = font_index_.find(number);
    return it == font_index_.end() ? -1 : it->second;
  }

  void AppendFontName(std::string_view text) {
    if (font_open_ && font_.name.size() < 256) font_.name.append(text);
  }

  void CommitFont() {
    if (!font_open_) return;
    font_open_ = false;
    while (!font_.name.empty() && font_.name.front() == ' ') font_.name.erase(0, 1);
    while (!font_.name.empty() && font_.name.back() == ' ') font_.name.pop_back();
    if (doc_.fonts.size() < kRtfMaxTableEntries && !font_index_.contains(font_number_)) {
      font_index_[font_number_] = static_cast<int>(doc_.fonts.size());
      doc_.fonts.push_back(std::move(font_));
    }
    font_ = RtfFont{};
  }

  void ResetColor() {
    red_ = green_ = blue_ = 0;
    color_given_ = false;
  }

  void CommitColor() {
    if (colors_.size() < kRtfMaxTableEntries) {
      if (color_given_) {
        colors_.push_back(RtfColor{static_cast<uint8_t>(red_), static_cast<uint8_t>(green_),
                                   static_cast<uint8_t>(blue_)});
      } else {
        colors_.push_back(std::nullopt);  // "auto": the viewer's own colour
      }
    }
    ResetColor();
  }

  std::string_view in_;
  RtfDocument doc_;
  std::vector<GroupState> stack_;  // stack_[0] is outside every group
  int overflow_ = 0;               // groups opened beyond kRtfMaxDepth
  int pending_skip_ = 0;           // fallback characters still to skip after \uN
  uint16_t high_surrogate_ = 0;
  RtfParagraph paragraph_;

  std::vector<std::optional<RtfColor>> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool color_given_ = false;

  int default_font_ = 0;
  std::map<int, int> font_index_;  // font number in the document -> index in doc_.fonts
  RtfFont font_;
  int font_number_ = 0;
  bool font_open_ = false;
};

}  // namespace

bool LooksLikeRtf(std::string_view bytes) { return bytes.starts_with("{\\rtf"); }

Result<RtfDocument> ParseRtf(std::string_view bytes, const std::string& name) {
  if (!LooksLikeRtf(bytes)) {
    return Status::Error(name + " is not a rich-text document (it does not begin with {\\rtf)");
  }
  return Parser(bytes).Run();
}

Result<RtfDocument> ReadRtfFile(FileSystem& fs, const std::string& path) {
  auto bytes = ReadWholeFile(fs, path, kRtfMaxFileSize, "a rich-text document");
  if (!bytes) return bytes.status();
  return ParseRtf(*bytes, DisplayName(path));
}

}  // namespace varnelle
