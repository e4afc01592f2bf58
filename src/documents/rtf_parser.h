// A reader of rich-text (RTF) documents, enough of it for the commands list: paragraphs with
// their alignment, and runs of text with bold, italic, underline, font, size and colour.
// Everything the reader does not show (pictures, headers, style sheets, document information,
// unknown destinations) is skipped. It accepts any bytes after the "{\rtf" signature without
// crashing, and its work grows only with the size of the input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace varnelle {

struct RtfColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const RtfColor&) const = default;
};

// The font families RTF names in its font table.
enum class RtfFontFamily { kAny, kRoman, kSwiss, kModern, kScript, kDecor, kTech };

struct RtfFont {
  std::string name;  // as the font table spells it, in the document's code page
  RtfFontFamily family = RtfFontFamily::kAny;
};

struct RtfCharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int half_points = 24;    // font size in half points
  bool has_color = false;  // false: the viewer's own text colour
  RtfColor color;
  int font = -1;  // index into RtfDocument::fonts, or -1 for the viewer's font
  bool operator==(const RtfCharFormat&) const = default;
};

// A piece of text in one format. Its bytes are either in the document's code page (text and
// \'hh escapes) or UTF-8 (\uN characters and the special characters RTF names by a word).
struct RtfRun {
  RtfCharFormat format;
  bool utf8 = false;
  std::string text;
};

enum class RtfAlign { kLeft, kCenter, kRight, kJustify };

struct RtfParagraph {
  RtfAlign align = RtfAlign::kLeft;
  // Indents in twips: of the whole paragraph from the left and right, and of its first line
  // from the paragraph's left indent (negative for a hanging first line).
  int left_indent = 0;
  int right_indent = 0;
  int first_indent = 0;
  std::vector<RtfRun> runs;
};

struct RtfDocument {
  int code_page = 1252;  // \ansicpg; 1252 when the document does not say
  std::vector<RtfFont> fonts;
  std::vector<RtfParagraph> paragraphs;
};

// Limits that keep hostile documents from costing more than their size.
inline constexpr int kRtfMaxDepth = 200;             // deeper groups are skipped whole
inline constexpr size_t kRtfMaxTableEntries = 4096;  // colours or fonts
inline constexpr uint64_t kRtfMaxFileSize = 16u << 20;

// Whether `bytes` start like an RTF document ("{\rtf").
bool LooksLikeRtf(std::string_view bytes);

// Reads an RTF document from memory. `name` names it in the error message. The only error is a
// document that does not begin with "{\rtf"; anything after that is read as well as it can be.
Result<RtfDocument> ParseRtf(std::string_view bytes, const std::string& name);

// Reads the RTF file at `path`: an error when it is missing, unreadable, larger than
// kRtfMaxFileSize or not RTF.
Result<RtfDocument> ReadRtfFile(FileSystem& fs, const std::string& path);

}  // namespace varnelle
