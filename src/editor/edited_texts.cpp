/*
 * Keeps four text boxes, each holding the UTF-8 text shown, that text as filled or last saved, the
 * bytes it came from and whether those bytes used CR LF. This lets BytesOf return the exact filled
 * bytes while the text is unchanged and re-encode it otherwise. FillBytes and FillMissing set a
 * slot, Change records what the box now holds, and Saved moves the baseline after a save. AllBytes
 * and CountOf are both built on BytesOf.
 */
#include "editor/edited_texts.h"

#include <algorithm>

#include "items/item_refs.h"
#include "strings/dialogue_file.h"

namespace varnelle {
namespace {

// Each search resumes after the inserted `to`, so a replacement that contains `from` is not
// matched again. For example, "\n"→"\r\n" on "a\nb" gives "a\r\nb".
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

void EditedTexts::FillBytes(int slot, const std::string& bytes, const TextEncoding& encoding) {
  Box& t = at(slot);
  std::string text = encoding.ToUtf8(bytes);
  // One CR LF anywhere is enough, so text with mixed line endings is written back with CR LF
  // throughout once edited.
  t.crlf = text.find("\r\n") != std::string::npos;
  t.placeholder = false;
  // Text and original start equal, so a freshly filled box does not count as edited.
  t.text = t.original = ReplaceAll(std::move(text), "\r\n", "\n");
  t.original_bytes = bytes;
}

void EditedTexts::FillMissing(int slot) {
  at(slot) = Box{};
  at(slot).placeholder = true;
}

void EditedTexts::Clear() { texts_ = {}; }

void EditedTexts::Saved(int slot, const std::string& bytes) {
  Box& t = at(slot);
  // A placeholder still shown empty stays a placeholder with no original bytes, so it goes on
  // counting as a missing text.
  if (t.ShowsPlaceholder()) return;
  t.placeholder = false;
  t.original_bytes = bytes;
  t.original = t.text;
}

bool EditedTexts::Change(int slot, const std::string& text, TextSource source) {
  Box& t = at(slot);
  if (source == TextSource::kFill) {
    // What the box made of the text it was filled with stands for that text: unedited, it goes
    // back as the bytes it came from.
    const bool changed = t.text != text;
    t.text = t.original = text;
    return changed;
  }
  if (t.text == text) return false;
  t.text = text;
  return true;
}

bool EditedTexts::AnyEdited() const {
  return std::any_of(texts_.begin(), texts_.end(), [](const Box& t) { return t.Edited(); });
}

Result<std::string> EditedTexts::BytesOf(int slot, const TextEncoding& encoding) const {
  const Box& t = at(slot);
  if (t.ShowsPlaceholder()) return std::string();
  // A box filled from "a\r\nb" shows "a\nb" and returns those same bytes while unchanged. Edited
  // to "a\nc", it is encoded from "a\r\nc".
  if (t.original_bytes && t.text == t.original) return *t.original_bytes;
  return encoding.FromUtf8(t.crlf ? ReplaceAll(t.text, "\n", "\r\n") : t.text);
}

Result<std::array<std::string, 4>> EditedTexts::AllBytes(const TextEncoding& encoding,
                                                         const char* verb) const {
  std::array<std::string, 4> texts;
  for (size_t k = 0; k < texts.size(); ++k) {
    auto bytes = BytesOf(static_cast<int>(k), encoding);
    if (!bytes) {
      // The first slot that cannot be encoded stops the loop, and the message names that slot.
      return Status::Error("The " + std::string(kSlotNames[k]) + " cannot be " + verb + ": " +
                           bytes.message());
    }
    texts[k] = std::move(*bytes);
  }
  return texts;
}

ByteCount EditedTexts::CountOf(std::optional<int> slot, const TextEncoding& encoding) const {
  ByteCount count;
  count.limit = kMaxStringLength;
  if (!slot) return count;
  auto bytes = BytesOf(*slot, encoding);
  if (!bytes) {
    std::string why = bytes.message();
    // Capitalises a lowercase ASCII first letter: 'a' (97) minus 32 gives 'A' (65).
    if (!why.empty() && why[0] >= 'a' && why[0] <= 'z') why[0] = static_cast<char>(why[0] - 32);
    count.text = why;
    return count;
  }
  const auto n = static_cast<int64_t>(bytes->size());
  // The gauge is clamped, so 5000 bytes against 4096 fills it to 4096.
  count.gauge = std::min(n, count.limit);
  count.text = std::to_string(n) + " of " + std::to_string(count.limit) + " bytes";
  if (n > count.limit) count.text += ": too long for the game";
  return count;
}

}  // namespace varnelle
