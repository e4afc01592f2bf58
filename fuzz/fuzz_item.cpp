// Any bytes as an item file: reading its four references must never crash or misread.
#include <cstdint>

#include "items/item_refs.h"
#include "support/memory_fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  testing::MemoryFileSystem fs;
  fs.files["FUZZ.ITM"].assign(reinterpret_cast<const char*>(data), size);
  auto refs = ReadItemRefs(fs, "FUZZ.ITM");
  if (refs.ok() != (size >= kItemMinSize &&
                    std::string_view(reinterpret_cast<const char*>(data), 4) == "ITM ")) {
    __builtin_trap();
  }
  return 0;
}
