/*
 * Builds the Tidy Whitespace edit. For each slot that is editable and not a missing text, TidyText
 * gives the tidy text, and ReplacementBetween turns the difference into one minimal replacement
 * counted in UTF-16 units, which the face can apply as given. The changed slots are then named in
 * the sentence.
 */
#include "editor/tidy_whitespace.h"

#include <algorithm>
#include <string_view>

#include "checks/tokens.h"
#include "checks/whitespace.h"
#include "items/item_refs.h"

namespace varnelle {
namespace {

// True for a UTF-8 continuation byte (10xxxxxx), one that cannot begin a character.
bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The replacement that turns `before` into `after`: what lies between their common start and
// their common end, cut at whole characters.
BoxReplacement ReplacementBetween(int slot, std::string_view before, std::string_view after) {
  size_t start = 0;
  const size_t shorter = std::min(before.size(), after.size());
  while (start < shorter && before[start] == after[start]) ++start;
  // The common end is bounded by what the common start leaves, so the two never overlap: for "aa"
  // to "a" the start is 1 and the end 0, so one 'a' is replaced by nothing.
  size_t end = 0;
  while (end < shorter - start &&
         before[before.size() - 1 - end] == after[after.size() - 1 - end]) {
    ++end;
  }
  auto inside = [](std::string_view s, size_t at) {
    return at < s.size() && ContinuesCharacter(s[at]);
  };
  while (start > 0 && (inside(before, start) || inside(after, start))) --start;
  while (end > 0 && (inside(before, before.size() - end) || inside(after, after.size() - end))) {
    --end;
  }
  BoxReplacement r;
  r.slot = slot;
  r.utf16_begin = Utf16Length(before.substr(0, start));
  r.utf16_end = r.utf16_begin + Utf16Length(before.substr(start, before.size() - end - start));
  r.text = std::string(after.substr(start, after.size() - end - start));
  r.tidy_text = std::string(after);
  return r;
}

}  // namespace

TidyEdit TidyWhitespace(const Editor& editor) {
  TidyEdit edit;
  if (!editor.item_open() || !editor.Commands().texts_editable) return edit;
  std::string names;
  for (int slot = 0; slot < 4; ++slot) {
    if (editor.ShowsMissingText(slot)) continue;
    const std::string& text = editor.Text(slot);
    const std::string tidy = TidyText(text);
    if (tidy == text) continue;
    edit.replacements.push_back(ReplacementBetween(slot, text, tidy));
  }
  // Joins the names as "the A", "the A and the B" or "the A, the B and the C".
  for (size_t k = 0; k < edit.replacements.size(); ++k) {
    const bool last = k + 1 == edit.replacements.size();
    names += k == 0 ? "" : last ? " and " : ", ";
    names += std::string("the ") + kSlotNames[static_cast<size_t>(edit.replacements[k].slot)];
  }
  edit.sentence = edit.replacements.empty() ? "There is no surplus whitespace to tidy."
                                            : "Whitespace tidied in " + names + ".";
  return edit;
}

}  // namespace varnelle
