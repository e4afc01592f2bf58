/*
 * Resolves paths on file systems that tell letter case apart. MatchCaseOnDisk splits a
 * '/'-separated path and keeps each component that exists as spelled; otherwise it swaps in the
 * first folder entry that differs only in ASCII case, and GameFile applies this to the game folder
 * joined with a file name.
 */
#include "platform/case_names.h"

#include <vector>

namespace varnelle {
namespace {

// Only A to Z are folded, so other bytes, including UTF-8 sequences, must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string MatchCaseOnDisk(FileSystem& fs, const std::string& path) {
  if (path.empty()) return path;
  const bool absolute = path[0] == '/';
  std::vector<std::string> parts;
  // Doubled or final slashes yield empty components, which are copied back unchanged, so "a//b/"
  // comes back as "a//b/".
  for (size_t start = absolute ? 1 : 0;;) {
    size_t slash = path.find('/', start);
    parts.push_back(
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string result = absolute ? "/" : "";
  bool matching = true;  // once a component is missing, nothing below it can exist
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name = parts[i];
    if (matching && !name.empty() && name != "." && name != ".." && !fs.Exists(result + name)) {
      matching = false;
      // A relative path lists "." for its first component; if the listing fails or nothing
      // matches, the name stays as given.
      auto entries = fs.ListFolder(result.empty() ? "." : result);
      if (entries) {
        for (const auto& e : *entries) {
          if (SameNameIgnoringCase(e.name, name)) {
            name = e.name;
            matching = true;
            break;
          }
        }
      }
    }
    result += name;
    if (i + 1 < parts.size()) result += '/';
  }
  return result;
}

std::string GameFile(FileSystem& fs, const std::string& BGpath, const std::string& name) {
  return MatchCaseOnDisk(fs, BGpath + name);
}

}  // namespace varnelle
