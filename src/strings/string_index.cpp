#include "strings/string_index.h"

#include "platform/bytes.h"
#include "strings/dialogue_file.h"

namespace varnelle {

void StringIndex::Append(uint32_t length) {
  offsets.push_back(static_cast<uint32_t>(lastaddress));
  lengths.push_back(length);
  lastaddress += length;
}

Result<StringIndex> BuildStringIndex(FileSystem& fs, const std::string& path) {
  StringIndex index;
  if (!fs.Exists(path)) return index;
  auto file = fs.OpenForReading(path);
  if (!file) return file.status();
  const std::string name = DisplayName(path);
  auto header = ReadDialogueHeader(**file, name);
  if (!header) return header.status();

  // The whole entry table in one read; its size was checked against the file.
  std::string table(header->depaddress - kDialogueHeaderSize, '\0');
  VARNELLE_RETURN_IF_ERROR((*file)->ReadAt(kDialogueHeaderSize, table));

  index.depaddress = header->depaddress;
  index.string_data_size = static_cast<int64_t>(header->file_size - header->depaddress);
  index.lengths.resize(header->entries);
  index.offsets.resize(header->entries);
  uint64_t running = 0;
  for (uint32_t k = 0; k < header->entries; ++k) {
    uint32_t length = ReadU32(table, size_t{k} * kEntrySize + kEntryLength);
    index.lengths[k] = length;
    index.offsets[k] = static_cast<uint32_t>(running);
    running += length;
    if (running > static_cast<uint64_t>(index.string_data_size)) {
      return Status::Error(name + " is not a dialogue file (string " + std::to_string(k) +
                           " runs past the end of the file)");
    }
  }
  index.maxsize = static_cast<int64_t>(running);
  index.lastaddress = index.maxsize;
  return index;
}

Result<std::string> ExtractText(FileSystem& fs, const std::string& path, const StringIndex& index,
                                int64_t strref) {
  if (!index.Has(strref)) {
    return Status::Error("String " + std::to_string(strref) + " is not in " + DisplayName(path));
  }
  auto file = fs.OpenForReading(path);
  if (!file) return file.status();
  std::string text(index.lengths[strref], '\0');
  VARNELLE_RETURN_IF_ERROR(
      (*file)->ReadAt(static_cast<uint64_t>(index.depaddress) + index.offsets[strref], text));
  return text;
}

}  // namespace varnelle
