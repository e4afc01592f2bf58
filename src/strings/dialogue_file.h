// The layout of the game's dialogue file (Dialog.tlk): an 18-byte header, a table of 26-byte
// entries, one per string, then the strings' bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/file_system.h"
#include "platform/text_lines.h"

namespace varnelle {

inline constexpr char kDialogueSignature[] = "TLK V1  ";  // 8 bytes, at offset 0
inline constexpr uint32_t kDialogueHeaderSize = 18;
inline constexpr uint32_t kEntryCountOffset = 10;
inline constexpr uint32_t kStringDataOffsetField = 14;
inline constexpr uint32_t kEntrySize = 26;
inline constexpr uint32_t kEntryFlags = 0;
inline constexpr uint32_t kEntryStringOffset = 18;
inline constexpr uint32_t kEntryLength = 22;
// The games show nothing for a string longer than this.
inline constexpr uint32_t kMaxStringLength = 32767;

// The file names the program uses; on disk any letter case reaches them.
inline constexpr char kDialogueFileName[] = "Dialog.tlk";
// The table of texts shown to a female main character, in the games that have one.
inline constexpr char kFemaleDialogueFileName[] = "dialogF.tlk";
inline constexpr char kBackupName[] = "dialog.bak";

struct DialogueHeader {
  uint32_t entry_count_field = 0;   // the header's own count (offset 10); not trusted
  uint32_t string_data_offset = 0;  // where the string data begins
  uint32_t entries = 0;             // entries in the table, from string_data_offset
  uint64_t file_size = 0;
};

// Where an entry says its string lies: `length` bytes from `offset` in the string data.
struct EntrySpan {
  uint32_t offset = 0;
  uint32_t length = 0;

  // Whether the string lies inside string data of `data_size` bytes. A string with no bytes lies
  // nowhere, whatever its offset says.
  bool FitsIn(uint64_t data_size) const {
    return length == 0 || uint64_t{offset} + length <= data_size;
  }
};

// The span of the entry whose kEntrySize bytes are `entry`.
inline EntrySpan ReadEntrySpan(std::string_view entry) {
  return {ReadU32(entry, kEntryStringOffset), ReadU32(entry, kEntryLength)};
}

// The error for string `strref` of the dialogue file `display_name` running past its end.
Status StringRunsPastTheEnd(const std::string& display_name, int64_t strref);

// Reads and checks the header of an open dialogue file. The message names the file by
// `display_name` and says what is wrong.
Result<DialogueHeader> ReadDialogueHeader(ReadableFile& file, const std::string& display_name);

// How the texts of the dialogue file at `path` break their lines: as most of the line breaks in
// its string data do (the first 200 found), CR LF or LF alone; unknown when its texts have none,
// or when there is no file. An error for a file that is there but is no dialogue file or cannot
// be read.
Result<LineBreaks> LineBreaksOfTable(FileSystem& fs, const std::string& path);

}  // namespace varnelle
