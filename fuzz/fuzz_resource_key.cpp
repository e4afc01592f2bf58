// Any bytes as chitin.key: the key either reads with every table, name and locator inside the
// file and its archives, or is refused with a message naming the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archives/resource_key.h"
#include "support/memory_fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  testing::MemoryFileSystem fs;
  fs.files["game/CHITIN.KEY"].assign(reinterpret_cast<const char*>(data), size);
  auto key = ReadResourceKey(fs, "game/CHITIN.KEY");
  if (!key) {
    if (key.message().rfind("CHITIN.KEY ", 0) != 0) __builtin_trap();
    return 0;
  }
  // Every entry lies inside the file (tables may overlap one another).
  if (key->archives.size() * 12 > size || key->resources.size() * 14 > size) __builtin_trap();
  for (const KeyArchive& archive : key->archives) {
    if (archive.name.empty() || archive.name.size() > size) __builtin_trap();
    if (archive.name.find('\0') != std::string::npos) __builtin_trap();
  }
  for (const KeyResource& resource : key->resources) {
    if (resource.archive_index() >= key->archives.size()) __builtin_trap();
    if (resource.name.size() > kResrefMaxLength) __builtin_trap();
    if (resource.name != UpperCaseName(resource.name)) __builtin_trap();
  }
  return 0;
}
