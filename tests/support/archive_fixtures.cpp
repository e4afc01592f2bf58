/*
 * Builds byte images of game archives for tests: a resource key, a plain BIFF archive, a BIFF
 * compressed as one zlib stream, and a BIFF compressed in separate blocks. Each builder appends
 * the fields in order and computes table and data offsets up front from the entry counts and
 * sizes. It also puts files into an in-memory file system together with their parent folders.
 */
#include "support/archive_fixtures.h"

#include <zlib.h>

#include <stdexcept>

#include "platform/bytes.h"

namespace varnelle::testing {
namespace {

// Grows the string by two bytes, then writes the value into them.
void AppendU16(std::string& bytes, uint16_t value) {
  bytes.resize(bytes.size() + 2);
  PutU16(bytes, bytes.size() - 2, value);
}

}  // namespace

std::string MakeResourceKey(const std::vector<KeyArchive>& archives,
                            const std::vector<KeyResource>& resources) {
  const uint32_t archive_table = 24;
  // The header is 24 bytes: an 8-byte signature and four 32-bit fields. Archive entries are 12
  // bytes each. With 2 archives and 3 resources, the resource table starts at 24 + 24 = 48 and the
  // names at 48 + 3×14 = 90.
  const uint32_t resource_table = archive_table + 12 * static_cast<uint32_t>(archives.size());
  uint32_t name_offset = resource_table + 14 * static_cast<uint32_t>(resources.size());
  std::string out = "KEY V1  ";
  AppendU32(out, static_cast<uint32_t>(archives.size()));
  AppendU32(out, static_cast<uint32_t>(resources.size()));
  AppendU32(out, archive_table);
  AppendU32(out, resource_table);
  std::string names;
  for (const KeyArchive& archive : archives) {
    AppendU32(out, archive.size);
    AppendU32(out, name_offset + static_cast<uint32_t>(names.size()));
    // The stored name length counts the terminating NUL.
    AppendU16(out, static_cast<uint16_t>(archive.name.size() + 1));
    AppendU16(out, archive.location);
    names += archive.name;
    names += '\0';
  }
  for (const KeyResource& resource : resources) {
    // Longer names are cut to kResrefMaxLength and shorter ones are padded with NULs. The 14-byte
    // entry stride counts these name bytes, a 16-bit type and a 32-bit locator.
    std::string name = resource.name.substr(0, kResrefMaxLength);
    name.resize(kResrefMaxLength, '\0');
    out += name;
    AppendU16(out, resource.type);
    AppendU32(out, resource.locator);
  }
  return out + names;
}

std::string MakeBiff(const std::vector<BiffResource>& resources, uint32_t tile_count) {
  const uint32_t table = 20;
  // The data begins after the 20-byte header, 16 bytes per file entry and 20 per tile entry. Two
  // resources and no tiles put the first data byte at 52.
  uint32_t offset = table + 16 * static_cast<uint32_t>(resources.size()) + 20 * tile_count;
  std::string out = "BIFFV1  ";
  AppendU32(out, static_cast<uint32_t>(resources.size()));
  AppendU32(out, tile_count);
  AppendU32(out, table);
  for (const BiffResource& resource : resources) {
    AppendU32(out, resource.locator);
    AppendU32(out, offset);
    AppendU32(out, static_cast<uint32_t>(resource.bytes.size()));
    AppendU16(out, resource.type);
    AppendU16(out, 0);
    offset += static_cast<uint32_t>(resource.bytes.size());
  }
  out.append(size_t{20} * tile_count, '\0');
  for (const BiffResource& resource : resources) out += resource.bytes;
  return out;
}

std::string Zlib(std::string_view bytes) {
  // compressBound gives the largest possible output. compress2 then lowers size to the bytes it
  // actually wrote, and the string is trimmed to that.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("zlib could not compress");
  }
  out.resize(size);
  return out;
}

std::string MakeCompressedBif(const std::string& biff, const std::string& name) {
  const std::string data = Zlib(biff);
  std::string out = "BIF V1.0";
  AppendU32(out, static_cast<uint32_t>(name.size() + 1));
  out += name;
  out += '\0';
  AppendU32(out, static_cast<uint32_t>(biff.size()));
  AppendU32(out, static_cast<uint32_t>(data.size()));
  return out + data;
}

std::vector<BifBlock> CompressBlocks(const std::string& biff, size_t block_size) {
  // A zero block size would never advance the loop. An empty biff gives no blocks.
  if (block_size == 0) throw std::invalid_argument("blocks hold at least one byte");
  std::vector<BifBlock> blocks;
  for (size_t at = 0; at < biff.size(); at += block_size) {
    // The last block takes what remains: 20000 bytes in blocks of 8192 give blocks of 8192, 8192
    // and 3616 bytes.
    const std::string_view block = std::string_view(biff).substr(at, block_size);
    blocks.push_back({static_cast<uint32_t>(block.size()), Zlib(block)});
  }
  return blocks;
}

// The declared size is taken apart from the blocks and is not checked against their sum.
std::string AssembleBlockBif(uint32_t size, const std::vector<BifBlock>& blocks) {
  std::string out = "BIFCV1.0";
  AppendU32(out, size);
  for (const BifBlock& block : blocks) {
    AppendU32(out, block.size);
    AppendU32(out, static_cast<uint32_t>(block.data.size()));
    out += block.data;
  }
  return out;
}

std::string MakeBlockBif(const std::string& biff, size_t block_size) {
  return AssembleBlockBif(static_cast<uint32_t>(biff.size()), CompressBlocks(biff, block_size));
}

void AddFile(MemoryFileSystem& fs, const std::string& path, const std::string& bytes) {
  fs.files[path] = bytes;
  // The search starts at index 1, so a leading slash adds no empty folder. "/a/b/c" adds "/a" and
  // "/a/b", but not the file's own path.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    fs.folders.insert(path.substr(0, slash));
  }
}

}  // namespace varnelle::testing
