// Everything in a folder, for tests that must show a folder exactly as before or as after.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/fixtures.h"

namespace varnelle::testing {

// Relative path -> contents; folders map to "<folder>".
using FolderSnapshot = std::map<std::string, std::string>;

inline FolderSnapshot FolderContents(const std::filesystem::path& root) {
  FolderSnapshot out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    // '/'-separated on every system, so that tests name the entries one way.
    const std::string rel = std::filesystem::relative(e.path(), root).generic_string();
    out[rel] = e.is_directory() ? std::string("<folder>") : ReadFile(e.path());
  }
  return out;
}

}  // namespace varnelle::testing
