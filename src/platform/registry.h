// Reading one value of the system registry as text. The game's installer records where the
// game lives in the registry; the program reads that one value at start-up and never writes.
#pragma once

#include <cstdint>
#include <string>

namespace varnelle {

// The predefined root keys, with the handle values Windows gives them.
enum class RegistryRoot : uint32_t {
  kClassesRoot = 0x80000000u,
  kCurrentUser = 0x80000001u,
  kLocalMachine = 0x80000002u,
  kUsers = 0x80000003u,
};

// Value types as the registry stores them.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;

// Status codes as the registry calls return them.
inline constexpr long kRegistryOk = 0;
inline constexpr long kRegistryNotFound = 2;          // key or value missing
inline constexpr long kRegistryAccessDenied = 5;      // no right to open the key
inline constexpr long kRegistryMoreData = 234;        // the value does not fit the buffer
inline constexpr long kRegistryNoTranslation = 1113;  // text with characters the code page lacks

// What a query gives back, as the system's ANSI query fills the caller's buffer.
struct RegistryValue {
  long status = kRegistryNotFound;
  uint32_t type = kRegNone;
  // The bytes stored: for the text types the ANSI bytes including any terminator the value
  // holds; for the other types the raw bytes.
  std::string bytes;
};

// Where the registry lives: the system's own on Windows, a Wine prefix's hive on Linux, a table
// in tests.
class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;
  // Opens `sub_key` under `root` for reading, reads `value_name` into a buffer of `capacity`
  // bytes and closes the key. A value larger than `capacity` gives kRegistryMoreData.
  virtual RegistryValue Query(RegistryRoot root, const std::string& sub_key,
                              const std::string& value_name, uint32_t capacity) = 0;
};

// Where the game's installer records the game folder.
inline constexpr char kGameFolderKey[] =
    "SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Baldur's Gate";
inline constexpr char kGameFolderValue[] = "Path";

// The size of the buffer a value is read into; longer values cannot be read.
inline constexpr uint32_t kRegistryValueBuffer = 1024;

// Reads one value into `text`. A text value gives its bytes without one terminating zero byte
// (ANSI text); a number (REG_DWORD) gives "&h" and its bytes in upper-case hexadecimal, most
// significant first; a value of any other type leaves `text` as it was. Returns false, with
// `text` emptied, when the key cannot be opened or the value cannot be read.
bool ReadRegValue(RegistryBackend& registry, RegistryRoot root, const std::string& sub_key,
                  const std::string& value_name, std::string& text);

#ifdef _WIN32
// The system registry, read through its 32-bit view with read access only.
RegistryBackend& WindowsRegistry();
// Text in the system's ANSI code page, as the registry's ANSI queries give it, as UTF-8.
std::string AnsiToUtf8(const std::string& ansi);
#endif

}  // namespace varnelle
