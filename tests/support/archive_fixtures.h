// Small resource keys and archives built in tests, fuzz seeds, benchmarks and the demo game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archives/resource_key.h"
#include "support/memory_fs.h"

namespace varnelle::testing {

// A chitin.key (KEY V1) listing `archives` and `resources`: the header, the archive table, the
// resource table, then the archive names, each with its NUL. Names are written as given.
std::string MakeResourceKey(const std::vector<KeyArchive>& archives,
                            const std::vector<KeyResource>& resources);

struct BiffResource {
  uint32_t locator = 0;
  std::string bytes;
  uint16_t type = kItemType;
};

// A plain archive (BIFFV1): the header, the file entries in the order given, `tile_count`
// tile entries of zeros, then the resources' bytes in the order given.
std::string MakeBiff(const std::vector<BiffResource>& resources, uint32_t tile_count = 0);

// `bytes` as one zlib stream.
std::string Zlib(std::string_view bytes);

// A BIF V1.0 archive: the whole BIFF `biff` compressed as one zlib stream, after a header with
// the archive's `name`.
std::string MakeCompressedBif(const std::string& biff, const std::string& name = "ITEMS.BIF");

// A block of a BIFCV1.0 archive: its decompressed size and its zlib data.
struct BifBlock {
  uint32_t size = 0;
  std::string data;
};

// `biff` cut into blocks of `block_size` bytes (the last shorter), each compressed on its own.
std::vector<BifBlock> CompressBlocks(const std::string& biff, size_t block_size);

// A BIFCV1.0 archive declaring `size` decompressed bytes and holding `blocks`.
std::string AssembleBlockBif(uint32_t size, const std::vector<BifBlock>& blocks);

// A BIFCV1.0 archive of `biff` in blocks of `block_size` bytes.
std::string MakeBlockBif(const std::string& biff, size_t block_size = 8192);

// Puts a file into the in-memory file system with every folder above it, as a disk has them.
void AddFile(MemoryFileSystem& fs, const std::string& path, const std::string& bytes);

}  // namespace varnelle::testing
