#include "strings/string_index.h"

#include <algorithm>
#include <memory>
#include <span>

#include "platform/bytes.h"
#include "platform/file_toolkit.h"
#include "strings/dialogue_file.h"

namespace varnelle {
namespace {

// Entries read at a time while indexing (416 KiB: few enough reads, small enough to stay in the
// processor's cache).
constexpr uint32_t kEntriesPerBlock = 16384;
// Room kept in the index for the strings of later saves (four each), so that a save does not
// copy the whole index into a larger one, which would cost memory in proportion to the file.
constexpr uint32_t kRoomForSaves = 4 * 256;

}  // namespace

void StringIndex::Append(uint32_t length) {
  offsets.push_back(static_cast<uint32_t>(string_data_size));
  lengths.push_back(length);
  string_data_size += length;
}

Result<TableFingerprint> FingerprintTable(FileSystem& fs, const std::string& path) {
  TableFingerprint fingerprint;
  if (!fs.Exists(path)) return fingerprint;
  fingerprint.present = true;
  VARNELLE_ASSIGN_OR_RETURN(fingerprint.file, fs.Stamp(path));
  if (fingerprint.file.size < kDialogueHeaderSize) return fingerprint;
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
  std::string header(kDialogueHeaderSize, '\0');
  // A file that shrank since its stamp was taken has changed again: the next look will see it.
  if (!file->ReadAt(0, header).ok()) return fingerprint;
  fingerprint.entry_count_field = ReadU32(header, kEntryCountOffset);
  fingerprint.string_data_offset = ReadU32(header, kStringDataOffsetField);
  return fingerprint;
}

bool IndexMatches(const StringIndex& index, const TableFingerprint& fingerprint) {
  if (!fingerprint.present) return index.count() == 0;
  const int64_t data_offset = fingerprint.string_data_offset;
  return data_offset == index.string_data_offset &&
         data_offset == int64_t{kDialogueHeaderSize} + int64_t{kEntrySize} * index.count() &&
         fingerprint.entry_count_field == index.count() &&
         static_cast<int64_t>(fingerprint.file.size) - data_offset == index.string_data_size;
}

Result<StringIndex> BuildStringIndex(FileSystem& fs, const std::string& path) {
  if (!fs.Exists(path)) return StringIndex();
  auto file = fs.OpenForReading(path);
  if (!file) return file.status();
  return IndexOpenTable(**file, DisplayName(path));
}

Result<StringIndex> IndexOpenTable(ReadableFile& file, const std::string& name) {
  StringIndex index;
  auto header = ReadDialogueHeader(file, name);
  if (!header) return header.status();

  // The entry table goes through one small buffer, block by block: a large install's table is
  // several megabytes of which only the lengths are kept, and reading it whole into fresh memory
  // costs more than the reads themselves.
  const uint32_t entries = header->entries;
  const auto block_bytes = size_t{std::min(entries, kEntriesPerBlock)} * kEntrySize;
  const auto block = std::make_unique_for_overwrite<char[]>(block_bytes);

  index.string_data_offset = header->string_data_offset;
  index.string_data_size = static_cast<int64_t>(header->file_size - header->string_data_offset);
  index.lengths.reserve(size_t{entries} + kRoomForSaves);
  index.offsets.reserve(size_t{entries} + kRoomForSaves);
  index.lengths.resize(entries);
  index.offsets.resize(entries);
  uint32_t* lengths = index.lengths.data();
  uint32_t* offsets = index.offsets.data();
  const uint64_t data_size = static_cast<uint64_t>(index.string_data_size);
  for (uint32_t first = 0; first < entries; first += kEntriesPerBlock) {
    const uint32_t n = std::min(kEntriesPerBlock, entries - first);
    VARNELLE_RETURN_IF_ERROR(file.ReadAt(kDialogueHeaderSize + uint64_t{first} * kEntrySize,
                                         std::span<char>(block.get(), size_t{n} * kEntrySize)));
    // The two fields of each entry, and how far the furthest string reaches: a string with no
    // bytes reaches nowhere, whatever its offset says. One test per block after the loop.
    const char* entry = block.get();
    uint64_t furthest = 0;
    for (uint32_t k = first; k < first + n; ++k, entry += kEntrySize) {
      const EntrySpan span = ReadEntrySpan(std::string_view(entry, kEntrySize));
      lengths[k] = span.length;
      offsets[k] = span.offset;
      const uint64_t end = span.length == 0 ? 0 : uint64_t{span.offset} + span.length;
      furthest = std::max(furthest, end);
    }
    // The search for which string runs past the end is only for the message.
    if (furthest > data_size) {
      uint32_t k = first;
      while (EntrySpan{offsets[k], lengths[k]}.FitsIn(data_size)) ++k;
      return StringRunsPastTheEnd(name, k);
    }
  }
  return index;
}

namespace {

Result<std::string> ReadString(ReadableFile& file, const StringIndex& index, int64_t strref) {
  // An empty string has nothing to read, wherever its offset points.
  if (index.lengths[strref] == 0) return std::string();
  std::string text(index.lengths[strref], '\0');
  VARNELLE_RETURN_IF_ERROR(
      file.ReadAt(static_cast<uint64_t>(index.string_data_offset) + index.offsets[strref], text));
  return text;
}

}  // namespace

Result<std::string> ExtractText(FileSystem& fs, const std::string& path, const StringIndex& index,
                                int64_t strref) {
  if (!index.Has(strref)) {
    return Status::Error("String " + std::to_string(strref) + " is not in " + DisplayName(path));
  }
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
  return ReadString(*file, index, strref);
}

Result<std::vector<std::optional<std::string>>> ExtractTexts(FileSystem& fs,
                                                             const std::string& path,
                                                             const StringIndex& index,
                                                             const std::vector<int64_t>& strrefs) {
  std::vector<std::optional<std::string>> texts(strrefs.size());
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
  for (size_t i = 0; i < strrefs.size(); ++i) {
    if (!index.Has(strrefs[i])) continue;
    VARNELLE_ASSIGN_OR_RETURN(texts[i], ReadString(*file, index, strrefs[i]));
  }
  return texts;
}

Result<std::vector<std::optional<std::string>>> ReadStringsDirectly(
    FileSystem& fs, const std::string& path, const std::vector<int64_t>& strrefs) {
  std::vector<std::optional<std::string>> texts(strrefs.size());
  if (!fs.Exists(path)) return texts;
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
  const std::string name = DisplayName(path);
  VARNELLE_ASSIGN_OR_RETURN(const DialogueHeader header, ReadDialogueHeader(*file, name));
  const uint64_t data_size = header.file_size - header.string_data_offset;
  for (size_t i = 0; i < strrefs.size(); ++i) {
    const int64_t strref = strrefs[i];
    if (strref < 0 || strref >= int64_t{header.entries}) continue;
    std::string entry(kEntrySize, '\0');
    VARNELLE_RETURN_IF_ERROR(
        file->ReadAt(kDialogueHeaderSize + static_cast<uint64_t>(strref) * kEntrySize, entry));
    const EntrySpan span = ReadEntrySpan(entry);
    if (!span.FitsIn(data_size)) return StringRunsPastTheEnd(name, strref);
    std::string text(span.length, '\0');
    if (span.length != 0) {
      VARNELLE_RETURN_IF_ERROR(
          file->ReadAt(header.string_data_offset + uint64_t{span.offset}, text));
    }
    texts[i] = std::move(text);
  }
  return texts;
}

}  // namespace varnelle
