/*
 * Reads and checks the header of a dialogue file, builds the error for a string that runs past its
 * end, and judges which line breaks a table's texts use. ReadDialogueHeader checks the file's
 * size, its signature and where the string data begins. It then works out the number of entries
 * from that offset rather than from the header's own count. LineBreaksOfTable opens the file,
 * reads its header that way, and counts line breaks in the string data that follows.
 */
#include "strings/dialogue_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/bytes.h"
#include "platform/file_toolkit.h"

namespace varnelle {

Result<DialogueHeader> ReadDialogueHeader(ReadableFile& file, const std::string& display_name) {
  const std::string not_dialogue = display_name + " is not a dialogue file (";
  auto size = file.Size();
  if (!size) return size.status();
  if (*size < kDialogueHeaderSize) {
    return Status::Error(not_dialogue + "it is shorter than a dialogue file's header)");
  }
  std::string header(kDialogueHeaderSize, '\0');
  VARNELLE_RETURN_IF_ERROR(file.ReadAt(0, header));
  if (header.compare(0, 8, kDialogueSignature) != 0) {
    return Status::Error(not_dialogue + "no TLK V1 signature)");
  }
  DialogueHeader h;
  h.file_size = *size;
  h.entry_count_field = ReadU32(header, kEntryCountOffset);
  h.string_data_offset = ReadU32(header, kStringDataOffsetField);
  // The offset may equal the file size, which leaves no string data. Checking that it is not below
  // the header size also keeps the subtraction below from wrapping around.
  if (h.string_data_offset < kDialogueHeaderSize || h.string_data_offset > h.file_size) {
    return Status::Error(not_dialogue + "its string data offset " +
                         std::to_string(h.string_data_offset) + " lies outside the file)");
  }
  if ((h.string_data_offset - kDialogueHeaderSize) % kEntrySize != 0) {
    return Status::Error(not_dialogue +
                         "its entry table does not end where its string data begins)");
  }
  // For example, an offset of 70 gives (70 - 18) / 26 = 2 entries. The header's own count is kept
  // in entry_count_field but is not used here.
  h.entries = (h.string_data_offset - kDialogueHeaderSize) / kEntrySize;
  return h;
}

Status StringRunsPastTheEnd(const std::string& display_name, int64_t strref) {
  return Status::Error(display_name + " is not a dialogue file (string " + std::to_string(strref) +
                       " runs past the end of the file)");
}

Result<LineBreaks> LineBreaksOfTable(FileSystem& fs, const std::string& path) {
  if (!fs.Exists(path)) return LineBreaks::kUnknown;
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
  VARNELLE_ASSIGN_OR_RETURN(const DialogueHeader header,
                            ReadDialogueHeader(*file, DisplayName(path)));
  // Enough to tell a table's habit from a few odd strings, read block by block from the start.
  constexpr uint64_t kEnough = 200;
  uint64_t crlf = 0;
  uint64_t lf = 0;
  char before = '\0';
  std::string block(kCopyBlock, '\0');
  // The limit is tested only between blocks, so the last block read can push the count past 200.
  for (uint64_t at = header.string_data_offset; at < header.file_size && crlf + lf < kEnough;) {
    const auto n = static_cast<size_t>(std::min<uint64_t>(block.size(), header.file_size - at));
    VARNELLE_RETURN_IF_ERROR(file->ReadAt(at, std::span<char>(block.data(), n)));
    for (size_t i = 0; i < n; ++i) {
      // `before` carries over from one block to the next, so a CR that ends one block and an LF
      // that starts the next still count as CR LF.
      if (block[i] == '\n') ++(before == '\r' ? crlf : lf);
      before = block[i];
    }
    at += n;
  }
  if (crlf + lf == 0) return LineBreaks::kUnknown;
  // A tie goes to CR LF.
  return crlf >= lf ? LineBreaks::kCrLf : LineBreaks::kLf;
}

}  // namespace varnelle
