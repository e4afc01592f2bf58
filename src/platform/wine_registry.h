// The registry of a Wine prefix. Wine keeps HKEY_LOCAL_MACHINE in the text file system.reg at
// the top of the prefix:
//
//   WINE REGISTRY Version 2
//   ;; All keys relative to \\Machine
//   #arch=win64
//
//   [Software\\Wow6432Node\\Microsoft\\DirectPlay\\Applications\\Baldur's Gate] 1700000000
//   #time=1d9f0c2a7b3e4f0
//   "Path"="C:\\Program Files (x86)\\Black Isle\\Baldur's Gate\\"
//   "Version"=dword:00000001
//   "Data"=hex(3):01,02,03
//
// A byte list may go on over several lines, each but the last ending in a backslash.
// Texts are stored as Unicode with C-like escapes; the program sees them, as a Windows program
// would, in the game's single-byte code page (windows-1252).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace varnelle {

// HKEY_LOCAL_MACHINE as one system.reg text holds it. Only the sections of the key asked for
// are looked at in detail, so a hive of many megabytes is read quickly. Keys and value names
// match whatever their letter case. A key under "Software" is looked for first in the 32-bit
// view (Software\Wow6432Node\...) that a 64-bit prefix keeps for 32-bit programs, then as named.
class WineRegistry final : public RegistryBackend {
 public:
  explicit WineRegistry(std::string hive_text) : hive_(std::move(hive_text)) {}

  RegistryValue Query(RegistryRoot root, const std::string& sub_key, const std::string& value_name,
                      uint32_t capacity) override;

 private:
  std::string hive_;
};

// The character that a windows-1252 byte stands for, as UTF-8 text.
std::string Windows1252ToUtf8(std::string_view bytes);

// The windows-1252 byte for a Unicode character, or -1 when the code page lacks it.
int Windows1252Byte(uint32_t code_point);

}  // namespace varnelle
