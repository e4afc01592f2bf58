// Steam's settings text (KeyValues, ".vdf"): keys each followed by a text or a block of further
// keys in braces.
//
//   "libraryfolders"
//   {
//     "0"
//     {
//       "path"    "/home/ann/.local/share/Steam"     // a library
//       "apps" { "228280" "12345" }
//     }
//   }
//
// Texts are quoted, with \n, \t, \\ and \" escapes, or bare words; "//" starts a comment that
// runs to the line's end; a bracketed condition after a value ("[$WIN32]") is passed over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace varnelle {

// How much of a file is read: deeper nesting or more keys than this is no Steam file.
inline constexpr size_t kMaxVdfDepth = 32;
inline constexpr size_t kMaxVdfKeys = 100000;

struct VdfNode {
  std::string key;
  std::string value;  // a key's text; empty for a block
  bool is_block = false;
  std::vector<VdfNode> children;  // a block's keys in file order

  // The first child whose key matches `key` in any letter case; null when none does.
  const VdfNode* Find(std::string_view key) const;
};

// The keys of a whole file, as the children of one block. The error names `file_name`, the line
// and what is wrong.
Result<VdfNode> ParseVdf(std::string_view text, const std::string& file_name);

// The library folders libraryfolders.vdf lists, in file order: from its current form (numbered
// blocks, each with a "path") and from its old form (numbered keys whose texts are the folders),
// keys in any letter case.
std::vector<std::string> SteamLibraryFolders(const VdfNode& file);

}  // namespace varnelle
