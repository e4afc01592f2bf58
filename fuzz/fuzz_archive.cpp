// Any bytes as a game archive. The first byte chooses the reader: 1, 2 and 3 put the signature
// of a plain (BIFFV1), compressed (BIF V1.0) or block (BIFCV1.0) archive before the rest, so
// that every reader is reached however the rest mutates; any other value leaves the bytes as
// they are. Opening, reading the heads of every resource and reading resources whole must
// either give exactly the sizes the table declares or fail with a message naming the file;
// never crash, read out of bounds, or allocate far beyond what the file can give. No table keeps
// more entries than an archive can hold, and no resource read whole is larger than an item may
// be. scripts/fuzz.sh runs it under a memory limit, so that a lying size that costs memory is a
// finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archives/archive_file.h"
#include "archives/resource_key.h"
#include "support/memory_fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  if (size == 0) return 0;
  static const char* const kSignatures[] = {"", "BIFFV1  ", "BIF V1.0", "BIFCV1.0"};
  std::string bytes = data[0] < 4 ? kSignatures[data[0]] : "";
  bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);

  testing::MemoryFileSystem fs;
  fs.files["data/ITEMS.BIF"] = bytes;
  auto archive = OpenArchive(fs, "data/ITEMS.BIF");
  if (!archive) {
    if (archive.message().rfind("ITEMS.BIF ", 0) != 0) __builtin_trap();
    return 0;
  }
  ArchiveFile& file = **archive;
  // However large the table claims to be, no more entries than a key can address are kept.
  if (file.entries().size() > kMaxArchiveFiles) __builtin_trap();

  std::vector<uint32_t> indexes;
  for (const ArchiveEntry& entry : file.entries())
    indexes.push_back(ResourceIndexOf(entry.locator));
  indexes.push_back(0x3FFF);
  auto heads = file.ReadResourceHeads(indexes, 16);
  if (heads.size() != indexes.size()) __builtin_trap();
  for (size_t i = 0; i < heads.size(); ++i) {
    const ArchiveEntry* entry = file.Find(indexes[i]);
    if (heads[i].ok() && (!entry || heads[i]->size() != std::min<size_t>(entry->size, 16))) {
      __builtin_trap();
    }
    if (!heads[i].ok() && heads[i].message().rfind("ITEMS.BIF ", 0) != 0) __builtin_trap();
  }

  // Whole resources, backward so that compressed archives start again, up to a budget that
  // keeps each run short.
  uint64_t budget = 64 << 20;
  for (size_t i = indexes.size(); i-- > 0 && budget > 0;) {
    const ArchiveEntry* entry = file.Find(indexes[i]);
    auto read = file.ReadResource(indexes[i]);
    if (read.ok() && !entry) __builtin_trap();
    if (read.ok() && read->size() != entry->size) __builtin_trap();
    if (read.ok() && read->size() > kMaxItemSize) __builtin_trap();
    if (!read.ok() && read.message().rfind("ITEMS.BIF ", 0) != 0) __builtin_trap();
    budget -= std::min<uint64_t>(budget, entry ? entry->size + 1 : 1);
  }
  return 0;
}
