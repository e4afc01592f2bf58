// The game's resource archives. An archive holds many resources (items, spells, areas...) in
// one BIFF, stored in one of three ways:
//
//   "BIFFV1  "  plain: header (signature, file count, tile count, offset of the file table),
//               file entries of 16 bytes (locator, offset, size, type, unknown), then tile
//               entries of 20 bytes, and the resources' bytes where the entries say.
//   "BIF V1.0"  the whole BIFF compressed as one zlib stream: name length, name, uncompressed
//               length, compressed length, then the zlib data.
//   "BIFCV1.0"  the BIFF cut into blocks compressed one by one: uncompressed size, then blocks
//               of decompressed size, compressed size and zlib data.
//
// Each kind has its own reader of the BIFF bytes; an ArchiveFile reads the BIFF through it. A
// resource is found by the resource index bits of its locator, whatever its place in the table.
//
// Nothing is trusted: a declared size must fit the file (or, compressed, what its compressed
// bytes can give: zlib expands at most 1032 times), decompression stops at the declared size,
// and memory grows only with bytes actually read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace varnelle {

enum class ArchiveKind {
  kPlain,       // BIFFV1
  kCompressed,  // BIF V1.0
  kBlocks,      // BIFCV1.0
};

// The most a zlib stream can expand: 258 bytes for every 2 bits.
inline constexpr uint64_t kMaxZlibExpansion = 1032;

// The most files an archive can hold: the key addresses a file of an archive by the 14 bits of
// its resource index. A file table that claims more is damaged.
inline constexpr uint32_t kMaxArchiveFiles = 0x4000;

// The largest item (or other resource read whole) the program takes, from an archive or from
// override. The largest items of the games are a few kilobytes; a file that claims more is
// damaged, and refusing it keeps a lying size from costing its size in memory.
inline constexpr uint64_t kMaxItemSize = 16 << 20;

// A file entry of the BIFF.
struct ArchiveEntry {
  uint32_t locator = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
  uint16_t type = 0;
};

// The BIFF bytes of an archive, whatever way the file stores them. Defined in archive_file.cpp.
class BiffReader;

class ArchiveFile {
 public:
  ArchiveFile(std::string display_name, ArchiveKind kind, std::unique_ptr<BiffReader> reader,
              std::vector<ArchiveEntry> entries);
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // The archive as a user knows it ("ITEMS.BIF"); every message names it so.
  const std::string& display_name() const { return display_name_; }
  ArchiveKind kind() const { return kind_; }
  // The file entries in the order of the table.
  const std::vector<ArchiveEntry>& entries() const { return entries_; }

  // The entry whose locator has `resource_index` in its resource index bits (the first such
  // entry), or nullptr when the archive has none.
  const ArchiveEntry* Find(uint32_t resource_index) const;

  // All the bytes of the resource `resource_index`, at most kMaxItemSize of them: a larger
  // resource is refused as damage before any of it is read.
  Result<std::string> ReadResource(uint32_t resource_index);

  // The first `head_size` bytes (all of a shorter resource) of each resource of
  // `resource_indexes`, in the same order, each or its own error. The archive is read once,
  // in the order the resources lie in it.
  std::vector<Result<std::string>> ReadResourceHeads(std::span<const uint32_t> resource_indexes,
                                                     size_t head_size);

 private:
  Status CheckRange(uint32_t resource_index, const ArchiveEntry* entry) const;

  std::string display_name_;
  ArchiveKind kind_;
  std::unique_ptr<BiffReader> reader_;
  std::vector<ArchiveEntry> entries_;
  // Entry by resource index, when the entries do not stand at their own index.
  std::vector<int32_t> by_index_;
};

// Opens the archive at `path`: checks its signature and headers and reads its file table.
Result<std::unique_ptr<ArchiveFile>> OpenArchive(FileSystem& fs, const std::string& path);

}  // namespace varnelle
