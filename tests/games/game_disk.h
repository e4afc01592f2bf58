// Game folders built in the in-memory file system for the tests of this folder.
#pragma once

#include <string>
#include <vector>

#include "support/archive_fixtures.h"
#include "support/memory_fs.h"

namespace varnelle::testing {

class GameDisk {
 public:
  MemoryFileSystem fs;

  // A file, with every folder above it.
  void Write(const std::string& path, const std::string& bytes = "x") { AddFile(fs, path, bytes); }
  // A folder, with every folder above it.
  void Folder(std::string path) {
    while (!path.empty() && path != "/") {
      fs.folders.insert(path);
      path = Parent(path);
    }
  }
  // An original game: chitin.key and dialog.tlk in the folder.
  void OriginalGame(const std::string& folder) {
    Write(folder + "/chitin.key");
    Write(folder + "/dialog.tlk");
  }
  // An Enhanced Edition naming itself `name` in engine.lua ("" for none), with one dialogue
  // table for each of `locales`.
  void EnhancedEdition(const std::string& folder, const std::string& name,
                       const std::vector<std::string>& locales) {
    Write(folder + "/chitin.key");
    if (!name.empty()) Write(folder + "/engine.lua", "engine_name = \"" + name + "\"\n");
    for (const std::string& locale : locales) Write(folder + "/lang/" + locale + "/dialog.tlk");
  }

 private:
  static std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
  }
};

}  // namespace varnelle::testing
