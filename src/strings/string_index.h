// The string index: for every strref of the dialogue file, its length and where it begins in the
// string data, as the entry's own fields give them (the game finds a string the same way). Built
// once at start-up and grown by every save, so that lookups never rescan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace varnelle {

struct StringIndex {
  std::vector<uint32_t> lengths;   // per strref, in bytes
  std::vector<uint32_t> offsets;   // per strref, from the start of the string data
  int64_t string_data_offset = 0;  // where the string data begins in the file
  int64_t string_data_size = 0;    // bytes from string_data_offset to the end of the file

  int64_t count() const { return static_cast<int64_t>(lengths.size()); }
  bool Has(int64_t strref) const { return strref >= 0 && strref < count(); }
  // Records a string of `length` bytes appended at the end of the file, as a save appends it.
  void Append(uint32_t length);
};

// What tells one state of a dialogue table from another without indexing it again: the file's
// stamp and the two header fields that place its strings. Another program that appends strings
// (a mod installer, the command line) or puts another table in its place leaves a different
// fingerprint, and an index built before no longer reads that table right.
struct TableFingerprint {
  bool present = false;  // whether there was a file to take it of
  FileStamp file;
  uint32_t entry_count_field = 0;
  uint32_t string_data_offset = 0;
  bool operator==(const TableFingerprint&) const = default;
};

// The fingerprint of the table at `path` as it is now. A missing file has the fingerprint of
// none; a file too short for a header has its stamp alone. An error only when the file is there
// but cannot be looked at.
Result<TableFingerprint> FingerprintTable(FileSystem& fs, const std::string& path);

// Whether the index describes the table of `fingerprint` as a file holds it: the same number of
// entries and the same string data (a table just written from the index, before its
// fingerprint is taken).
bool IndexMatches(const StringIndex& index, const TableFingerprint& fingerprint);

// Indexes the dialogue file at `path`. A missing file gives an empty index and no error, as the
// program then simply knows no strings; a file that is not a valid dialogue file (a string with
// bytes outside the file among them) is an error that says why.
Result<StringIndex> BuildStringIndex(FileSystem& fs, const std::string& path);
// The same for a table already open, named `name` in messages: whoever reads its strings next
// reads them from this same file, whatever another program puts at its path meanwhile.
Result<StringIndex> IndexOpenTable(ReadableFile& file, const std::string& name);

// The bytes of one string. The caller checks `index.Has(strref)`; a strref outside it, or a file
// that no longer holds the string, is an error rather than a wrong read.
Result<std::string> ExtractText(FileSystem& fs, const std::string& path, const StringIndex& index,
                                int64_t strref);

// The bytes of many strings, the file opened once: nullopt for a strref outside the index. An
// error when the file cannot be read or no longer holds a string.
Result<std::vector<std::optional<std::string>>> ExtractTexts(FileSystem& fs,
                                                             const std::string& path,
                                                             const StringIndex& index,
                                                             const std::vector<int64_t>& strrefs);

// The bytes of some strings read straight from the table's entries, without indexing the whole
// table (a command that shows four texts needs four entries): nullopt for a strref outside the
// table, and for every strref when there is no table. An error for a damaged table or a string
// of it that lies outside the file.
Result<std::vector<std::optional<std::string>>> ReadStringsDirectly(
    FileSystem& fs, const std::string& path, const std::vector<int64_t>& strrefs);

}  // namespace varnelle
