// The string index: for every strref of the dialogue file, its length and where it begins in the
// string data. Built once at start-up and grown by every save, so that lookups never rescan.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace varnelle {

struct StringIndex {
  std::vector<uint32_t> lengths;   // per strref, in bytes
  std::vector<uint32_t> offsets;   // per strref, from the start of the string data
  int64_t string_data_offset = 0;  // where the string data begins in the file
  int64_t strings_length = 0;      // total length of the indexed strings
  int64_t next_string_offset = 0;  // where the next appended string begins in the string data
  int64_t string_data_size = 0;    // bytes from string_data_offset to the end of the file

  int64_t count() const { return static_cast<int64_t>(lengths.size()); }
  bool Has(int64_t strref) const { return strref >= 0 && strref < count(); }
  // Records a string appended at `next_string_offset`.
  void Append(uint32_t length);
};

// Indexes the dialogue file at `path`. A missing file gives an empty index and no error, as the
// program then simply knows no strings; a file that is not a valid dialogue file is an error
// that says why.
Result<StringIndex> BuildStringIndex(FileSystem& fs, const std::string& path);

// The bytes of one string. The caller checks `index.Has(strref)`; a strref outside it, or a file
// that no longer holds the string, is an error rather than a wrong read.
Result<std::string> ExtractText(FileSystem& fs, const std::string& path, const StringIndex& index,
                                int64_t strref);

}  // namespace varnelle
