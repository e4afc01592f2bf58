#include "games/game_settings.h"

#include <vector>

#include "platform/file_toolkit.h"
#include "platform/text_lines.h"

namespace varnelle {
namespace {

// Longest value taken: a language folder name is five letters, a game's name a few dozen.
constexpr size_t kMaxLanguageName = 32;
constexpr size_t kMaxEngineName = 255;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

// Moves through one line.
class Cursor {
 public:
  explicit Cursor(std::string_view line) : line_(line) {}
  void SkipSpaces() {
    while (pos_ < line_.size() && IsSpace(line_[pos_])) ++pos_;
  }
  bool AtEnd() const { return pos_ >= line_.size(); }
  // Takes `c` (after any spaces) when it comes next.
  bool Take(char c) {
    SkipSpaces();
    if (pos_ < line_.size() && line_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Takes `word` in any letter case when it comes next and is not the start of a longer name.
  bool TakeWord(std::string_view word) {
    SkipSpaces();
    if (!StartsWithIgnoringCase(line_.substr(pos_), word)) return false;
    const size_t after = pos_ + word.size();
    if (after < line_.size() && IsNameCharacter(line_[after])) return false;
    pos_ = after;
    return true;
  }
  // A Lua string literal in single or double quotes, with its escapes worked out. Nothing when
  // none comes next or it is not closed on this line.
  std::optional<std::string> TakeQuoted() {
    SkipSpaces();
    if (pos_ >= line_.size() || (line_[pos_] != '"' && line_[pos_] != '\'')) return std::nullopt;
    const char quote = line_[pos_];
    std::string value;
    for (size_t i = pos_ + 1; i < line_.size(); ++i) {
      char c = line_[i];
      if (c == quote) {
        pos_ = i + 1;
        return value;
      }
      if (c == '\\' && i + 1 < line_.size()) {
        c = line_[++i];
        if (c == 'n') c = '\n';
        if (c == 't') c = '\t';
      }
      value.push_back(c);
    }
    return std::nullopt;
  }
  // The rest of the line without the spaces around it.
  std::string_view Rest() {
    SkipSpaces();
    std::string_view rest = line_.substr(pos_);
    while (!rest.empty() && IsSpace(rest.back())) rest.remove_suffix(1);
    return rest;
  }

 private:
  static bool IsNameCharacter(char c) {
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  std::string_view line_;
  size_t pos_ = 0;
};

// A language folder name such as "en_US", "pt_BR" or "zh_CN".
bool IsLanguageName(std::string_view name) {
  if (name.empty() || name.size() > kMaxLanguageName || name.front() == '.') return false;
  for (char c : name) {
    const bool allowed = c == '_' || c == '-' || c == '.' || (c >= '0' && c <= '9') ||
                         (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!allowed) return false;
  }
  return true;
}

// A name that can be one folder's name: the game's user folder is named after it.
bool IsFolderName(std::string_view name) {
  if (name.empty() || name.size() > kMaxEngineName || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadWeiduLanguage(std::string_view weidu_conf) {
  std::optional<std::string> found;
  TextLines lines(weidu_conf);
  for (std::string_view line; lines.Next(line);) {
    Cursor cursor(line);
    if (!cursor.TakeWord("lang_dir") || !cursor.Take('=')) continue;
    std::string_view value = cursor.Rest();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    if (IsLanguageName(value)) found = std::string(value);
  }
  return found;
}

std::optional<std::string> ReadEngineName(std::string_view engine_lua) {
  std::optional<std::string> found;
  TextLines lines(engine_lua);
  for (std::string_view line; lines.Next(line);) {
    Cursor cursor(line);
    cursor.TakeWord("local");
    if (!cursor.TakeWord("engine_name") || !cursor.Take('=')) continue;
    std::optional<std::string> value = cursor.TakeQuoted();
    if (value && IsFolderName(*value)) found = std::move(value);
  }
  return found;
}

std::optional<std::string> ReadLanguageSetting(std::string_view baldur_lua) {
  constexpr std::string_view kFunction = "setprivateprofilestring";
  std::optional<std::string> found;
  TextLines lines(baldur_lua);
  for (std::string_view line; lines.Next(line);) {
    // Calls may share a line; a "--" starts a comment that runs to the line's end.
    for (size_t start = 0; start < line.size();) {
      size_t at = std::string_view::npos;
      for (size_t i = start; i + kFunction.size() <= line.size(); ++i) {
        if (line[i] == '-' && i + 1 < line.size() && line[i + 1] == '-') break;
        if (StartsWithIgnoringCase(line.substr(i), kFunction)) {
          at = i;
          break;
        }
      }
      if (at == std::string_view::npos) break;
      start = at + kFunction.size();
      Cursor cursor(line.substr(start));
      if (!cursor.Take('(')) continue;
      std::vector<std::string> arguments;
      for (int k = 0; k < 3; ++k) {
        if (k > 0 && !cursor.Take(',')) break;
        std::optional<std::string> argument = cursor.TakeQuoted();
        if (!argument) break;
        arguments.push_back(std::move(*argument));
      }
      if (arguments.size() != 3 || !cursor.Take(')')) continue;
      if (SameIgnoringCase(arguments[0], "language") && SameIgnoringCase(arguments[1], "text") &&
          IsLanguageName(arguments[2])) {
        found = std::move(arguments[2]);
      }
    }
  }
  return found;
}

Result<std::string> ReadSettingsFile(FileSystem& fs, const std::string& path) {
  return ReadWholeFile(fs, path, kMaxSettingsFileSize, "a settings file");
}

}  // namespace varnelle
