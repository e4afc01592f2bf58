#include "editor/item_search.h"

#include <cstdint>
#include <optional>

#include "strings/item_texts.h"

namespace varnelle {
namespace {

// The lower-case letter of `c`, for the scripts FoldCase names; `c` itself otherwise.
uint32_t LowerOf(uint32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1
  if (c == 0x130 || c == 0x131) return 'i';                 // Turkish dotted and dotless i
  if (c == 0x178) return 0xFF;                              // Ÿ
  // Latin Extended-A: upper and lower side by side, the upper on even code points except in
  // the two runs that start on an odd one.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  // Greek, with its accented capitals and final sigma.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c == 0x3C2) return 0x3C3;
  // Cyrillic, with Ukrainian's Ґ and the letters of its extended block.
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return c | 1;
  return c;
}

// `text` on one line: each line break a space.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
  }
  return out;
}

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    if (const std::optional<uint32_t> c = NextUtf8(text, pos)) {
      AppendUtf8(out, LowerOf(*c));
    } else {
      out += text[start];  // not UTF-8: kept as it is
    }
  }
  return out;
}

ItemSearch::ItemSearch(const std::vector<ItemRow>& rows, const TextEncoding& encoding,
                       std::vector<bool> changed)
    : changed_(std::move(changed)) {
  searched_.reserve(rows.size());
  shown_.reserve(rows.size());
  for (const ItemRow& row : rows) {
    shown_.push_back({row.resref,
                      row.name() ? OneLine(encoding.ToUtf8(*row.name())) : kMissingTextShown,
                      row.available ? row.source : "unavailable (" + row.source + ")"});
    // One line per text, so that a part typed never spans two texts; a line break within a
    // text reads as a space.
    std::string searched = row.resref;
    for (const auto& text : row.texts) {
      if (!text) continue;
      searched += '\n';
      searched += OneLine(encoding.ToUtf8(*text));
    }
    searched_.push_back(FoldCase(searched));
  }
}

std::vector<bool> ItemSearch::Matching(std::string_view typed, bool only_changed) const {
  // A line break typed (pasted) reads as a space, as in the texts.
  std::string wanted = FoldCase(typed);
  for (char& c : wanted) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  std::vector<bool> matching(searched_.size(), true);
  for (size_t i = 0; i < searched_.size(); ++i) {
    if (only_changed && !Changed(i)) {
      matching[i] = false;
    } else if (!wanted.empty()) {
      matching[i] = searched_[i].find(wanted) != std::string::npos;
    }
  }
  return matching;
}

std::string ListSentence(size_t rows_shown, std::string_view typed, bool only_changed) {
  if (rows_shown > 0) return "";
  if (!typed.empty()) return "Nothing matches";
  return only_changed ? "No item of this game was changed with Varnelle" : "";
}

std::string NothingChosenSentence(size_t rows_shown, std::string_view typed) {
  if (rows_shown == 0 && !typed.empty()) {
    return "No item's code or text holds \"" + std::string(typed) +
           "\": type less of it, or another part.";
  }
  return "Select an item in the list, then Open.";
}

}  // namespace varnelle
