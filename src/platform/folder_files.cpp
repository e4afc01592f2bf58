#include "platform/folder_files.h"

#include <algorithm>

namespace varnelle {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsHidden(const FolderEntry& entry) {
  return entry.is_hidden || entry.name.empty() || entry.name.front() == '.';
}

Result<std::vector<std::string>> ListNames(FileSystem& fs, const std::string& folder,
                                           bool folders) {
  auto entries = fs.ListFolder(folder);
  if (!entries) return entries.status();
  std::vector<std::string> names;
  for (const FolderEntry& e : *entries) {
    if (e.is_folder == folders && !IsHidden(e)) names.push_back(e.name);
  }
  std::sort(names.begin(), names.end(), NameOrderLess);
  return names;
}

}  // namespace

bool NameOrderLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = Upper(a[i]);
    const char y = Upper(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

Result<std::vector<std::string>> ListFiles(FileSystem& fs, const std::string& folder) {
  return ListNames(fs, folder, false);
}

Result<std::vector<std::string>> ListSubfolders(FileSystem& fs, const std::string& folder) {
  return ListNames(fs, folder, true);
}

bool HasExtension(std::string_view name, std::string_view extension) {
  if (name.size() <= extension.size()) return false;
  const std::string_view tail = name.substr(name.size() - extension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (Upper(tail[i]) != extension[i]) return false;
  }
  return true;
}

std::vector<std::string> NameListEntries(const std::vector<std::string>& names,
                                         std::string_view extension,
                                         const std::string& empty_text) {
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (HasExtension(name, extension)) kept.push_back(name);
  }
  if (kept.empty()) kept.push_back(empty_text);
  return kept;
}

}  // namespace varnelle
