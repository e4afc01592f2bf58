// The game's resource key, chitin.key (KEY V1). The key names every archive (.bif) of the game
// and every resource inside them; a resource's locator says which archive holds it and where.
//
//   header, 24 bytes: "KEY ", "V1  ", archive count, resource count, offset of the archive
//                     table, offset of the resource table
//   archive entry, 12 bytes: file length, offset of the name, name length (with its NUL),
//                            location flags (which of the install's folders may hold it)
//   resource entry, 14 bytes: name (8 bytes, NUL-padded), type, locator
//
// A locator holds the archive index in bits 20-31, a tileset index in bits 14-19 and the
// resource's index inside its archive in bits 0-13.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace varnelle {

// The resource type of an item file (.ITM).
inline constexpr uint16_t kItemType = 0x03ED;
// The longest resource name (resref) the game knows.
inline constexpr size_t kResrefMaxLength = 8;

constexpr uint32_t ArchiveIndexOf(uint32_t locator) { return locator >> 20; }
constexpr uint32_t ResourceIndexOf(uint32_t locator) { return locator & 0x3FFF; }
constexpr uint32_t MakeLocator(uint32_t archive_index, uint32_t resource_index) {
  return archive_index << 20 | (resource_index & 0x3FFF);
}

struct KeyArchive {
  // As the key writes it: a Windows path relative to a game folder ("data\ITEMS.BIF").
  std::string name;
  uint32_t size = 0;
  uint16_t location = 0;
};

struct KeyResource {
  std::string name;  // upper-case, so that names compare as the game compares them
  uint16_t type = 0;
  uint32_t locator = 0;

  uint32_t archive_index() const { return ArchiveIndexOf(locator); }
  uint32_t resource_index() const { return ResourceIndexOf(locator); }
};

struct ResourceKey {
  std::vector<KeyArchive> archives;
  std::vector<KeyResource> resources;
};

// The key in `bytes`; messages name the file by `display_name`. Every table and name must lie
// inside the bytes and every resource must name an archive of the key.
Result<ResourceKey> ParseResourceKey(std::string_view bytes, const std::string& display_name);

// The key in the file at `path`.
Result<ResourceKey> ReadResourceKey(FileSystem& fs, const std::string& path);

// Whether a key's Windows path climbs out of the folder it is read from: a ".." component
// ("..\..\outside\evil.bif"). The game's own keys never have one; such an archive is damage,
// never opened.
bool LeavesGameFolder(const std::string& key_name);

// The last component of a key's Windows path ("data\ITEMS.BIF" gives "ITEMS.BIF").
std::string ArchiveFileName(const std::string& key_name);

// ASCII letters made upper-case, as the game compares resource names.
std::string UpperCaseName(std::string_view name);

}  // namespace varnelle
