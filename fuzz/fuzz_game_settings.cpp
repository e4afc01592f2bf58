// Any bytes as weidu.conf, engine.lua and baldur.lua: each reader must pass over what it does not
// understand, and what it gives must be usable as one folder's name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "games/settings_files.h"

namespace {

void CheckFolderName(const std::optional<std::string>& name, size_t longest) {
  if (!name) return;
  if (name->empty() || name->size() > longest || *name == "." || *name == "..") __builtin_trap();
  for (char c : *name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckFolderName(ReadWeiduLanguage(text), 32);
  CheckFolderName(ReadLanguageSetting(text), 32);
  CheckFolderName(ReadEngineName(text), 255);
  return 0;
}
