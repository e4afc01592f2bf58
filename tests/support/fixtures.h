// Small game files built in tests, benchmarks, fuzz seeds and the demo game folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace varnelle::testing {

// A dialogue file holding `strings` laid end to end, with each entry's offset field set as the
// game writes it.
std::string MakeDialogue(const std::vector<std::string>& strings);
// A dialogue file laid out by hand: one text entry per (offset, length) pair, pointing into
// `data`, and `count_field` in the header whatever the number of entries. For tables written by
// other tools: strings out of order, shared, or a count that lies.
std::string MakeDialogueOfEntries(const std::vector<std::pair<uint32_t, uint32_t>>& entries,
                                  const std::string& data, uint32_t count_field);
// The texts of a dialogue file as the game reads them: each entry's length in bytes from the
// string data at the entry's offset, entries counted from the header's data offset.
std::vector<std::string> GameReads(const std::string& table);
// An item file of `size` bytes (at least 88) with the four references set.
std::string MakeItem(const std::array<int32_t, 4>& refs, size_t size = 114);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Turns the read-only switch of a file or folder on or off: its write permission bits on POSIX
// systems, its read-only attribute on Windows. False when the switch did not take (Wine keeps no
// read-only attribute on folders).
bool SetReadOnly(const std::filesystem::path& path, bool read_only);

// What the system says of a file that is not there, as the real file system reports it.
std::string MissingFileMessage();

// A fresh folder removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // The folder as a game folder prefix: its path with the final separator.
  std::string prefix() const { return path_.string() + "/"; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace varnelle::testing
