// Any bytes as Steam's libraryfolders.vdf: the reader must give a tree or an error without a
// crash, within its bounds, and every library folder it lists must be a non-empty text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "games/vdf.h"

namespace {

size_t Depth(const varnelle::VdfNode& node) {
  size_t deepest = 0;
  for (const varnelle::VdfNode& child : node.children) {
    if (!child.is_block && !child.children.empty()) __builtin_trap();
    if (child.is_block) {
      const size_t depth = 1 + Depth(child);
      if (depth > deepest) deepest = depth;
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto file = ParseVdf(text, "libraryfolders.vdf");
  if (!file) {
    if (file.message().rfind("libraryfolders.vdf could not be read: ", 0) != 0) __builtin_trap();
    return 0;
  }
  if (Depth(*file) > kMaxVdfDepth) __builtin_trap();
  for (const std::string& folder : SteamLibraryFolders(*file)) {
    if (folder.empty() || folder.size() > size) __builtin_trap();
  }
  return 0;
}
