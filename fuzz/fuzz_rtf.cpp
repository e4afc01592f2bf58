// Fuzz target for the RTF reader: no input may crash it, read out of bounds, or make it produce
// more text than a few bytes per input byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/rtf_parser.h"

namespace {

size_t TextSize(const varnelle::RtfDocument& doc) {
  size_t size = 0;
  for (const auto& paragraph : doc.paragraphs) {
    for (const auto& run : paragraph.runs) size += run.text.size();
  }
  return size;
}

void Check(std::string_view bytes) {
  auto doc = varnelle::ParseRtf(bytes, "fuzz.rtf");
  if (doc.ok() != varnelle::LooksLikeRtf(bytes)) __builtin_trap();
  if (doc.ok() && TextSize(*doc) > 4 * bytes.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes);
  // The same bytes behind the signature, so that every input reaches the parser proper.
  Check("{\\rtf1 " + std::string(bytes));
  return 0;
}
