// Feeds arbitrary bytes to the Wine registry reader as a prefix's system.reg and looks values up
// in it: the game folder (in both registry views), the default value and a value whose key and
// name come from the input itself, so that matching sections are reached too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/registry.h"
#include "platform/wine_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  WineRegistry registry(bytes);

  std::string text;
  ReadRegValue(registry, RegistryRoot::kLocalMachine, kGameFolderKey, kGameFolderValue, text);
  if (text.size() >= kRegistryValueBuffer) __builtin_trap();

  // The first bracketed name of the input as the key, its first quoted name as the value.
  std::string key, name;
  if (size_t open = bytes.find('['); open != std::string::npos) {
    size_t close = bytes.find(']', open);
    if (close != std::string::npos) {
      // Key names in the file have their backslashes doubled.
      for (size_t i = open + 1; i < close; ++i) {
        key += bytes[i];
        if (bytes[i] == '\\' && i + 1 < close && bytes[i + 1] == '\\') ++i;
      }
    }
  }
  if (size_t open = bytes.find('"'); open != std::string::npos) {
    size_t close = bytes.find('"', open + 1);
    if (close != std::string::npos) name = bytes.substr(open + 1, close - open - 1);
  }
  text.clear();
  ReadRegValue(registry, RegistryRoot::kLocalMachine, key, name, text);
  text = "kept";
  ReadRegValue(registry, RegistryRoot::kLocalMachine, key, "", text);

  RegistryValue value = registry.Query(RegistryRoot::kLocalMachine, key, name, 16);
  if (value.status == kRegistryOk && value.bytes.size() > 16) __builtin_trap();
  return 0;
}
