// The four texts of the item being edited, each with what it was filled with, so that a text
// shown and saved unedited goes back to the file exactly as it came, line breaks included; and
// for each whether the item has no such text, the box then standing for an empty one.
//
// Texts are UTF-8 with "\n" line breaks; bytes are in the game's encoding.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/status.h"
#include "platform/text_encoding.h"

namespace varnelle {

// Who put a text in its box.
enum class TextSource {
  // The user: typing, pasting, undoing, a token inserted. It is an edit when it differs from the
  // text as filled.
  kUser,
  // The face, filling the box with the editor's text after kTextsReplaced: what the box made of
  // it (a toolkit may turn some characters into others) is the text as filled, no edit.
  kFill,
};

// A text's length against the game's limit, for the byte gauge.
struct ByteCount {
  int64_t gauge = 0;  // how far the gauge is filled: the byte count, at most `limit`
  int64_t limit = 0;
  // "12 of 4096 bytes", "5000 of 4096 bytes: too long for the game", or why the text cannot be
  // stored ("The character ... "); "" when no text is being edited.
  std::string text;
};

class EditedTexts {
 public:
  // ---- Filling, by the editor
  // `slot` holds the text the table stores as `bytes`, in `encoding`.
  void FillBytes(int slot, const std::string& bytes, const TextEncoding& encoding);
  // The item has no text in `slot`: an empty box stands for an empty text; typed into, edited.
  void FillMissing(int slot);
  // Every slot empty, no item.
  void Clear();
  // After a save of `bytes` in `slot`: the text is what the item now has; the placeholder of a
  // missing text, saved as an empty text, goes on standing for one.
  void Saved(int slot, const std::string& bytes);

  // ---- What a box holds now. False when the text is the one it held.
  bool Change(int slot, const std::string& text, TextSource source);

  // ---- Reading
  const std::string& Text(int slot) const { return at(slot).text; }
  // The box shows the placeholder of a missing text: the item has none and nothing is typed.
  bool ShowsMissingText(int slot) const { return at(slot).ShowsPlaceholder(); }
  // The item has no text in `slot` (none was saved there yet).
  bool IsMissing(int slot) const { return at(slot).placeholder; }
  // `slot` would store something other than what it was filled with or last saved.
  bool Edited(int slot) const { return at(slot).Edited(); }
  bool AnyEdited() const;
  // The bytes `slot` was filled with or last saved as; none for a text filled empty.
  const std::optional<std::string>& FilledBytes(int slot) const { return at(slot).original_bytes; }
  // The bytes `slot` stores: nothing for the placeholder of a missing text; exactly the bytes
  // it was filled with while the text is unchanged; otherwise the text in `encoding`, with CR LF
  // line breaks when the text it was filled with used them.
  Result<std::string> BytesOf(int slot, const TextEncoding& encoding) const;
  // The four texts' bytes; the first that cannot be stored says "The <slot> cannot be <verb>:
  // <why>".
  Result<std::array<std::string, 4>> AllBytes(const TextEncoding& encoding, const char* verb) const;
  // `slot`'s length in `encoding` against the game's limit; "" for no slot.
  ByteCount CountOf(std::optional<int> slot, const TextEncoding& encoding) const;

 private:
  struct Box {
    std::string text;      // as the user sees it, "\n" line breaks
    std::string original;  // as filled or last saved
    // The bytes it was filled with or last saved as; none for a text filled empty.
    std::optional<std::string> original_bytes;
    bool crlf = false;         // the bytes broke lines with CR LF
    bool placeholder = false;  // the item has no such text: an empty box stands for an empty one
    bool ShowsPlaceholder() const { return placeholder && text.empty(); }
    bool Edited() const { return placeholder ? !ShowsPlaceholder() : text != original; }
  };
  const Box& at(int slot) const { return texts_.at(static_cast<size_t>(slot)); }
  Box& at(int slot) { return texts_.at(static_cast<size_t>(slot)); }

  std::array<Box, 4> texts_;
};

}  // namespace varnelle
