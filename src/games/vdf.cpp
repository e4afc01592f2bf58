/*
 * Parses Steam's KeyValues text into a tree of VdfNode and reads the library folders out of that
 * tree. Parser makes a single pass over the text, keeping a position and a line count: Next hands
 * out tokens, Keys builds the children of one block and calls itself for each nested block, and
 * SkipConditions passes over bracketed conditions after each value. Limits on nesting depth and on
 * the total number of keys stop the parse with an error naming the file and line.
 * SteamLibraryFolders reads only the numbered children of "libraryfolders", in both of its forms.
 */
#include "games/vdf.h"

#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// A bare word ends at a space, a brace or a quote.
bool EndsWord(char c) { return IsSpace(c) || c == '{' || c == '}' || c == '"'; }

class Parser {
 public:
  Parser(std::string_view text, const std::string& file_name) : text_(text), file_name_(file_name) {
    // A byte-order mark written by an editor.
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
  }

  Result<VdfNode> File() {
    VdfNode root;
    root.is_block = true;
    VARNELLE_RETURN_IF_ERROR(Keys(root, 0));
    return root;
  }

 private:
  enum class Token { kEnd, kOpen, kClose, kText, kCondition };

  Status Error(const std::string& what) const {
    return Status::Error(file_name_ + " could not be read: " + what + " (line " +
                         std::to_string(line_) + ")");
  }

  // Passes over spaces and comments.
  void SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // A comment stops at its '\n' without passing it, so the next turn of this loop counts that
      // line.
      if (c == '\n') ++line_;
      if (IsSpace(c)) {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // The next token; a text's characters go to `text`.
  Result<Token> Next(std::string& text) {
    SkipSpace();
    if (pos_ >= text_.size()) return Token::kEnd;
    const char c = text_[pos_];
    if (c == '{' || c == '}') {
      ++pos_;
      return c == '{' ? Token::kOpen : Token::kClose;
    }
    text.clear();
    if (c == '"') {
      const size_t first_line = line_;
      for (++pos_; pos_ < text_.size(); ++pos_) {
        char d = text_[pos_];
        if (d == '"') {
          ++pos_;
          return Token::kText;
        }
        if (d == '\n') ++line_;
        if (d == '\\' && pos_ + 1 < text_.size()) {
          const char e = text_[pos_ + 1];
          if (e == 'n' || e == 't' || e == '\\' || e == '"') {
            d = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            ++pos_;
          }
        }
        text.push_back(d);
      }
      // The error names the line the quote opened on, not the end of the file.
      line_ = first_line;
      return Error("a quoted text is not closed");
    }
    // A bare word beginning with '[' is a condition. It reaches Keys only where a key is expected,
    // because one after a value is passed over by SkipConditions.
    const bool condition = c == '[';
    while (pos_ < text_.size() && !EndsWord(text_[pos_])) text.push_back(text_[pos_++]);
    return condition ? Token::kCondition : Token::kText;
  }

  // Reads keys into `block` up to its closing brace (or the end of the file for the top level).
  Status Keys(VdfNode& block, size_t depth) {
    std::string text;
    for (;;) {
      VARNELLE_ASSIGN_OR_RETURN(Token token, Next(text));
      switch (token) {
        case Token::kEnd:
          if (depth > 0) return Error("the file ends inside a block (a \"}\" is missing)");
          return Status::Ok();
        case Token::kClose:
          if (depth == 0) return Error("a \"}\" closes no block");
          return Status::Ok();
        case Token::kOpen:
          return Error("a block has no key before its \"{\"");
        case Token::kCondition:
          // A condition with nothing before it to apply to.
          return Error("a condition " + text + " stands where a key should be");
        case Token::kText:
          break;
      }
      // keys_ counts keys across every block of the file, not per block.
      if (++keys_ > kMaxVdfKeys) return Error("more than " + std::to_string(kMaxVdfKeys) + " keys");
      VdfNode node;
      node.key = std::move(text);
      VARNELLE_ASSIGN_OR_RETURN(token, Next(text));
      if (token == Token::kText) {
        node.value = std::move(text);
      } else if (token == Token::kOpen) {
        // The top level is depth 0 and each "{" adds one. With kMaxVdfDepth at 32, the 33rd nested
        // block is an error.
        if (depth + 1 > kMaxVdfDepth) {
          return Error("blocks nested more than " + std::to_string(kMaxVdfDepth) + " deep");
        }
        node.is_block = true;
        VARNELLE_RETURN_IF_ERROR(Keys(node, depth + 1));
      } else {
        return Error("the key \"" + node.key + "\" has no value");
      }
      block.children.push_back(std::move(node));
      // This also passes over a condition that follows a block's closing brace.
      SkipConditions();
    }
  }

  // Passes over "[$WIN32]" and the like after a value.
  void SkipConditions() {
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != '[') return;
      while (pos_ < text_.size() && !EndsWord(text_[pos_])) ++pos_;
    }
  }

  std::string_view text_;
  // This is a reference to the caller's string: ParseVdf builds the parser and finishes with it
  // within one expression.
  const std::string& file_name_;
  size_t pos_ = 0;
  size_t line_ = 1;
  size_t keys_ = 0;
};

// Only ASCII digits count, so "0" and "12" are numbers, while "", "-1" and "1a" are not.
bool IsNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

const VdfNode* VdfNode::Find(std::string_view wanted) const {
  for (const VdfNode& child : children) {
    // The first match in file order wins, so a repeated key later in the block is never returned.
    if (SameNameIgnoringCase(child.key, std::string(wanted))) return &child;
  }
  return nullptr;
}

Result<VdfNode> ParseVdf(std::string_view text, const std::string& file_name) {
  return Parser(text, file_name).File();
}

std::vector<std::string> SteamLibraryFolders(const VdfNode& file) {
  std::vector<std::string> folders;
  const VdfNode* list = file.Find("libraryfolders");
  if (!list || !list->is_block) return folders;
  for (const VdfNode& entry : list->children) {
    // Other keys beside the numbered ones ("contentstatsid", "TimeNextStatsReport") are the
    // client's own.
    if (!IsNumber(entry.key)) continue;
    // Old form: the numbered key's own text is the folder. An empty one is left out.
    if (!entry.is_block) {
      if (!entry.value.empty()) folders.push_back(entry.value);
      continue;
    }
    const VdfNode* path = entry.Find("path");
    // A "path" that is a block, or empty, gives no folder.
    if (path && !path->is_block && !path->value.empty()) folders.push_back(path->value);
  }
  return folders;
}

}  // namespace varnelle
