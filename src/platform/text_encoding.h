// The encodings the games store their texts in: UTF-8 (the Enhanced Editions), the single-byte
// Windows code pages of the original games' languages, and the double-byte code pages of their
// Japanese, Chinese and Korean releases. Texts pass through the program as UTF-8 and reach the
// game's files in its encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace varnelle {

class TextEncoding {
 public:
  // "UTF-8", "windows-1250" ... "windows-1258", "windows-874", and the double-byte "windows-932"
  // (Japanese), "windows-936" (simplified Chinese), "windows-949" (Korean) and "windows-950"
  // (traditional Chinese). Names match whatever their letter case; "utf8", "cp1252", "cp932",
  // and the names other programs give the double-byte ones ("windows-31j", "gbk", "uhc",
  // "big5") name the same. nullopt for an encoding the program does not know.
  static std::optional<TextEncoding> Named(std::string_view name);
  static TextEncoding Utf8();
  // The names of every encoding the program knows, UTF-8 first.
  static std::vector<std::string> Names();

  const std::string& name() const { return name_; }
  bool is_utf8() const { return table_ == nullptr && code_page_ == 0; }
  // Whether every byte stands for one character (a Windows code page of one byte a character).
  bool is_single_byte() const { return table_ != nullptr; }

  // The game's bytes as UTF-8 text. In a single-byte code page every byte stands for one
  // character (a byte the code page leaves unassigned for the control character of its number,
  // as Windows reads it); in UTF-8 and the double-byte code pages a byte that starts no
  // character becomes U+FFFD.
  std::string ToUtf8(std::string_view bytes) const;
  // UTF-8 text as the game's bytes; an error names the first character the encoding cannot hold.
  Result<std::string> FromUtf8(std::string_view text) const;
  // The byte for one character, or -1 when the code page has no single byte for it (a
  // double-byte code page has single bytes for ASCII only, here).
  int ByteFor(uint32_t code_point) const;

  bool operator==(const TextEncoding& other) const { return name_ == other.name_; }

 private:
  TextEncoding(std::string name, const char16_t* table, int code_page = 0)
      : name_(std::move(name)), table_(table), code_page_(code_page) {}
  // The error for a character (its UTF-8) the encoding cannot hold.
  Status Lacking(std::string_view character) const;
  std::string name_;
  const char16_t* table_;  // the characters of bytes 0x80 to 0xFF of a single-byte code page
  int code_page_;          // the number of a double-byte code page, which the system converts
};

// The value of a hexadecimal digit, or -1 for any other character.
inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, uint32_t code_point);
// The character at `pos` of UTF-8 text and the position after it; nullopt for a malformed
// sequence (the position then moves one byte on).
std::optional<uint32_t> NextUtf8(std::string_view text, size_t& pos);
// Where the first malformed sequence of `text` starts; nullopt when all of it is valid UTF-8.
std::optional<size_t> FirstMalformedUtf8(std::string_view text);

// The character of `text` that starts at byte `pos`, as a message names it: in quotes ("É"), or,
// for a byte that starts no UTF-8 character (a name in another system's encoding), the byte
// itself: the byte 0xE9 (not UTF-8 text).
std::string CharacterNamedAt(std::string_view text, size_t pos);

// UTF-16 bytes (without a byte-order mark) as UTF-8 text. An error names the byte where a
// character is broken: half of a surrogate pair, or a last byte without its pair.
Result<std::string> Utf16ToUtf8(std::string_view bytes, bool big_endian);
// UTF-8 text as UTF-16 bytes (without a byte-order mark); a malformed sequence becomes U+FFFD.
std::string Utf8ToUtf16(std::string_view utf8, bool big_endian);

}  // namespace varnelle
