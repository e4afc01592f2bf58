// The package file (.KPX): one item file and the four texts it shows, so that an item made in one
// game installation can travel to another with its texts. Texts travel as text because strrefs
// are numbers in one particular dialogue file.
//
// Layout, all numbers little-endian signed 32-bit, all offsets from the start of the file:
//   0   ten header fields: item offset, item length, then offset and length of each text in slot
//       order (unidentified name, identified name, unidentified description, identified
//       description)
//   40  the item file, byte for byte
//   then the four texts end to end, single-byte characters, no terminator, no separator.
// There is no signature; a file is taken for a package by its extension.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace varnelle {

inline constexpr size_t kPackageHeaderSize = 40;
inline constexpr size_t kPackageFieldCount = 10;
// Every field is a signed 32-bit number, so no package can be longer than this.
inline constexpr uint64_t kPackageMaxSize = 2147483647;

using PackageHeader = std::array<int32_t, kPackageFieldCount>;
// The four texts as the bytes stored in the package, in slot order.
using PackageTexts = std::array<std::string, 4>;

struct Package {
  PackageHeader header{};
  std::string item;  // the item file's bytes
  PackageTexts texts;
};

// The header a writer puts before an item of `item_length` bytes and texts of the given byte
// lengths. Fails when the whole would not fit the format's 32-bit fields; the message names the
// package by `display_name`.
Result<PackageHeader> MakePackageHeader(uint64_t item_length,
                                        const std::array<uint64_t, 4>& text_lengths,
                                        const std::string& display_name);

// The 40 bytes of a header, and back. `bytes` must hold at least 40 bytes.
std::string EncodePackageHeader(const PackageHeader& header);
PackageHeader DecodePackageHeader(std::string_view bytes);

// Checks that a header read from a file of `file_size` bytes describes ranges inside that file:
// every offset and length zero or positive, every offset plus length at most the file's size.
// The item offset need not be 40: packages from other writers are read wherever their item lies.
Status CheckPackageHeader(const PackageHeader& header, uint64_t file_size,
                          const std::string& display_name);

// A whole package in memory, as the export writes it (header, item, texts).
Result<std::string> BuildPackage(std::string_view item, const PackageTexts& texts,
                                 const std::string& display_name);

// Reads and checks the whole package at `path`: its header must describe ranges inside the file,
// and what it carries must be an item file (installed in the game's Override folder, anything
// else would be a broken item, and the save that follows an import could not point it at its
// texts). Nothing is allocated for the item or a text before the header has been checked against
// the file's size.
Result<Package> ReadPackage(FileSystem& fs, const std::string& path);
// The same for a package file already open; `name` names it in messages.
Result<Package> ReadPackage(ReadableFile& file, const std::string& name);

}  // namespace varnelle
