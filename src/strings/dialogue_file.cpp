#include "strings/dialogue_file.h"

#include <array>
#include <cstring>

#include "platform/bytes.h"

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
  if (h.string_data_offset < kDialogueHeaderSize || h.string_data_offset > h.file_size) {
    return Status::Error(not_dialogue + "its string data offset " +
                         std::to_string(h.string_data_offset) + " lies outside the file)");
  }
  if ((h.string_data_offset - kDialogueHeaderSize) % kEntrySize != 0) {
    return Status::Error(not_dialogue +
                         "its entry table does not end where its string data begins)");
  }
  h.entries = (h.string_data_offset - kDialogueHeaderSize) / kEntrySize;
  return h;
}

Status StringRunsPastTheEnd(const std::string& display_name, int64_t strref) {
  return Status::Error(display_name + " is not a dialogue file (string " + std::to_string(strref) +
                       " runs past the end of the file)");
}

}  // namespace varnelle
