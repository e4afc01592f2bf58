#include "archives/archive_locations.h"

#include <algorithm>
#include <array>

#include "archives/resource_key.h"
#include "platform/file_toolkit.h"
#include "platform/folder_files.h"
#include "platform/text_lines.h"

namespace varnelle {
namespace {

// A baldur.ini is a few kilobytes; a larger file is not one.
constexpr uint64_t kMaxIniSize = 1 << 20;

std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// The place of an [Alias] key in the order the folders are searched: HD0, CD1 .. CD6.
int AliasSlot(std::string_view key) {
  if (!key.empty() && key.back() == ':') key.remove_suffix(1);
  static constexpr std::array<const char*, 7> kKeys = {"HD0", "CD1", "CD2", "CD3",
                                                       "CD4", "CD5", "CD6"};
  for (size_t i = 0; i < kKeys.size(); ++i) {
    if (SameNameIgnoringCase(std::string(key), kKeys[i])) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::vector<std::string> AliasFolders(std::string_view ini_text) {
  std::array<std::vector<std::string>, 7> slots;
  std::array<bool, 7> seen{};
  bool in_alias = false;
  TextLines lines(ini_text);
  for (std::string_view raw; lines.Next(raw);) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      const std::string_view section =
          Trim(line.substr(1, close == line.npos ? line.npos : close - 1));
      in_alias = SameNameIgnoringCase(std::string(section), "Alias");
      continue;
    }
    const size_t equals = line.find('=');
    if (!in_alias || equals == line.npos) continue;
    const int slot = AliasSlot(Trim(line.substr(0, equals)));
    // The first value of a key counts, as the game reads it.
    if (slot < 0 || seen[static_cast<size_t>(slot)]) continue;
    seen[static_cast<size_t>(slot)] = true;
    std::string_view values = line.substr(equals + 1);
    while (true) {
      const size_t split = values.find(';');
      std::string_view value = Trim(values.substr(0, split));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
      }
      if (!value.empty()) slots[static_cast<size_t>(slot)].emplace_back(value);
      if (split == values.npos) break;
      values.remove_prefix(split + 1);
    }
  }
  std::vector<std::string> folders;
  for (auto& slot : slots) {
    for (auto& folder : slot) folders.push_back(std::move(folder));
  }
  return folders;
}

std::vector<std::string> ArchiveFolders(FileSystem& fs, const std::string& game_folder,
                                        const WindowsPathMapper& mapper) {
  std::vector<std::string> folders = {game_folder};
  const std::string ini = MatchCaseOnDisk(fs, JoinPath(game_folder, "baldur.ini"));
  if (!IsFile(fs, ini) || !mapper) return folders;
  auto text = ReadWholeFile(fs, ini, kMaxIniSize, "the game's settings");
  if (!text) return folders;
  for (const std::string& alias : AliasFolders(*text)) {
    std::string native = mapper(alias);
    const bool known = std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
      return WithoutFinalSeparators(folder) == WithoutFinalSeparators(native);
    });
    if (!native.empty() && !known) folders.push_back(std::move(native));
  }
  return folders;
}

std::string FindArchive(FileSystem& fs, const std::vector<std::string>& folders,
                        const std::string& key_name) {
  // An archive outside the game is never opened, whatever a key says.
  if (LeavesGameFolder(key_name)) return {};
  std::string relative = key_name;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  relative.erase(0, relative.find_first_not_of('/'));
  if (relative.empty()) return {};
  // BG's CD installs keep some archives compressed as .cbf in place of the .bif the key names.
  std::string stand_in;
  if (HasExtension(relative, ".BIF")) {
    stand_in = relative.substr(0, relative.size() - 4) + ".cbf";
  }
  for (const std::string& folder : folders) {
    std::string path = MatchCaseOnDisk(fs, JoinPath(folder, relative));
    if (IsFile(fs, path)) return path;
    if (stand_in.empty()) continue;
    path = MatchCaseOnDisk(fs, JoinPath(folder, stand_in));
    if (IsFile(fs, path)) return path;
  }
  return {};
}

}  // namespace varnelle
