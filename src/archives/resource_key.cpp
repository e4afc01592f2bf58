#include "archives/resource_key.h"

#include "platform/bytes.h"
#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

constexpr std::string_view kSignature = "KEY V1  ";
constexpr size_t kHeaderSize = 24;
constexpr size_t kArchiveEntrySize = 12;
constexpr size_t kResourceEntrySize = 14;

// Text up to its first NUL, as the game's fixed-size and NUL-ended names are read.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::string UpperCaseName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool LeavesGameFolder(const std::string& key_name) {
  size_t start = 0;
  while (true) {
    const size_t end = key_name.find_first_of("\\/", start);
    const std::string_view part =
        std::string_view(key_name).substr(start, end == std::string::npos ? end : end - start);
    if (part == "..") return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

std::string ArchiveFileName(const std::string& key_name) {
  size_t cut = key_name.find_last_of("\\/");
  return cut == std::string::npos ? key_name : key_name.substr(cut + 1);
}

Result<ResourceKey> ParseResourceKey(std::string_view bytes, const std::string& display_name) {
  if (bytes.size() < kHeaderSize) {
    return Status::Error(display_name +
                         " is not a resource key (it is too short to hold a key header)");
  }
  if (bytes.substr(0, kSignature.size()) != kSignature) {
    return Status::Error(display_name + " is not a resource key (no KEY V1 signature)");
  }
  auto damaged = [&](const std::string& what) {
    return Status::Error(display_name + " is damaged: " + what);
  };
  const uint32_t archive_count = ReadU32(bytes, 8);
  const uint32_t resource_count = ReadU32(bytes, 12);
  const uint32_t archive_table = ReadU32(bytes, 16);
  const uint32_t resource_table = ReadU32(bytes, 20);
  auto table_error = [&](const char* table, uint32_t count, uint32_t offset) {
    return damaged("its " + std::string(table) + " table (" + std::to_string(count) +
                   " entries from offset " + std::to_string(offset) +
                   ") ends past the end of the file");
  };
  if (!Fits(bytes.size(), archive_table, uint64_t{archive_count} * kArchiveEntrySize)) {
    return table_error("archive", archive_count, archive_table);
  }
  if (!Fits(bytes.size(), resource_table, uint64_t{resource_count} * kResourceEntrySize)) {
    return table_error("resource", resource_count, resource_table);
  }

  ResourceKey key;
  key.archives.reserve(archive_count);
  for (uint32_t i = 0; i < archive_count; ++i) {
    const size_t at = archive_table + size_t{i} * kArchiveEntrySize;
    KeyArchive archive;
    archive.size = ReadU32(bytes, at);
    const uint32_t name_offset = ReadU32(bytes, at + 4);
    const uint16_t name_length = ReadU16(bytes, at + 8);
    archive.location = ReadU16(bytes, at + 10);
    if (!Fits(bytes.size(), name_offset, name_length)) {
      return damaged("the name of archive " + std::to_string(i) + " ends past the end of the file");
    }
    archive.name = UpToNul(bytes.substr(name_offset, name_length));
    if (archive.name.empty()) return damaged("archive " + std::to_string(i) + " has no name");
    key.archives.push_back(std::move(archive));
  }

  key.resources.reserve(resource_count);
  for (uint32_t i = 0; i < resource_count; ++i) {
    const size_t at = resource_table + size_t{i} * kResourceEntrySize;
    KeyResource resource;
    resource.name = UpperCaseName(UpToNul(bytes.substr(at, kResrefMaxLength)));
    resource.type = ReadU16(bytes, at + 8);
    resource.locator = ReadU32(bytes, at + 10);
    if (resource.archive_index() >= archive_count) {
      return damaged("resource " + std::to_string(i) + " (" + resource.name + ") is in archive " +
                     std::to_string(resource.archive_index()) + ", but the key lists only " +
                     std::to_string(archive_count) + " archives");
    }
    key.resources.push_back(std::move(resource));
  }
  return key;
}

Result<ResourceKey> ReadResourceKey(FileSystem& fs, const std::string& path) {
  VARNELLE_ASSIGN_OR_RETURN(std::string bytes, ReadWholeFile(fs, path));
  return ParseResourceKey(bytes, DisplayName(path));
}

}  // namespace varnelle
