#include "platform/file_toolkit.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace varnelle {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

size_t LastSeparator(const std::string& path) {
#ifdef _WIN32
  return path.find_last_of("/\\");
#else
  return path.find_last_of('/');
#endif
}

}  // namespace

Status WritableFile::AppendFrom(ReadableFile& in, uint64_t from, uint64_t count) {
  std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(kCopyBlock, count)));
  while (count > 0) {
    const auto n = static_cast<size_t>(std::min<uint64_t>(kCopyBlock, count));
    VARNELLE_RETURN_IF_ERROR(in.ReadAt(from, std::span<char>(buffer.data(), n)));
    VARNELLE_RETURN_IF_ERROR(Append(std::string_view(buffer.data(), n)));
    from += n;
    count -= n;
  }
  return Status::Ok();
}

Result<FileStamp> FileSystem::Stamp(const std::string& path) {
  FileStamp stamp;
  VARNELLE_ASSIGN_OR_RETURN(stamp.size, FileSize(path));
  return stamp;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // A Windows root ("C:\") keeps its one separator wherever it is written.
  if (folder.back() == '/' || folder.back() == '\\') return folder + name;
#ifdef _WIN32
  // The separator the folder is written with, so that a path keeps one style ("C:/Games/BG" from
  // a file dialog, "C:\Games\BG" from the registry); the system's own for a folder with none.
  const size_t last = LastSeparator(folder);
  return folder + (last == std::string::npos ? '\\' : folder[last]) + name;
#else
  return folder + "/" + name;
#endif
}

std::string WithoutFinalSeparators(std::string_view path) {
  size_t keep = 1;
#ifdef _WIN32
  if (path.size() >= 3 && path[1] == ':') keep = 3;  // "C:\"
#endif
  while (path.size() > keep && IsSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

bool IsFile(FileSystem& fs, const std::string& path) {
  return fs.Exists(path) && !fs.IsFolder(path);
}

std::string DisplayName(const std::string& path) {
  const size_t slash = LastSeparator(path);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? path : name;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = LastSeparator(path);
  if (slash == std::string::npos) return {};
  if (slash == 0) return path.substr(0, 1);
#ifdef _WIN32
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);  // a drive's root: "C:\"
#endif
  return path.substr(0, slash);
}

std::string FolderForSync(const std::string& path) {
  std::string folder = FolderOf(path);
  return folder.empty() ? "." : folder;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

Result<std::optional<std::string>> FindNameIgnoringCase(FileSystem& fs, const std::string& folder,
                                                        const std::string& name) {
  if (fs.Exists(JoinPath(folder, name))) return std::optional<std::string>(name);
  VARNELLE_ASSIGN_OR_RETURN(auto entries, fs.ListFolder(folder.empty() ? "." : folder));
  for (const FolderEntry& e : entries) {
    if (SameNameIgnoringCase(e.name, name)) return std::optional<std::string>(e.name);
  }
  return std::optional<std::string>();
}

std::string MatchCaseOnDisk(FileSystem& fs, const std::string& path) {
  if (path.empty()) return path;
  const bool absolute = IsSeparator(path[0]);
  std::vector<std::string> parts;
  for (size_t start = absolute ? 1 : 0;;) {
    size_t slash = start;
    while (slash < path.size() && !IsSeparator(path[slash])) ++slash;
    parts.push_back(path.substr(start, slash - start));
    if (slash >= path.size()) break;
    start = slash + 1;
  }
  std::string result = absolute ? path.substr(0, 1) : "";
  bool matching = true;  // once a component is missing, nothing below it can exist
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name = parts[i];
    if (matching && !name.empty() && name != "." && name != "..") {
      auto found = FindNameIgnoringCase(fs, result, name);
      matching = found.ok() && found->has_value();
      if (matching) name = **found;
    }
    result += name;
    // Each part keeps its length, so the separator that follows it stands at the same place in
    // `path`; it is kept as given.
    if (i + 1 < parts.size()) result += path[result.size()];
  }
  return result;
}

std::string GameFile(FileSystem& fs, const std::string& game_folder, const std::string& name) {
  // The game folder is kept with its final separator, so the names are joined as they stand.
  return MatchCaseOnDisk(fs, game_folder + name);
}

Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path) {
  return ReadWholeFile(fs, path, std::numeric_limits<size_t>::max(), "memory");
}

Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path, uint64_t max_size,
                                  std::string_view what) {
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
  VARNELLE_ASSIGN_OR_RETURN(const uint64_t size, file->Size());
  if (size > max_size) {
    return Status::Error(DisplayName(path) + " is too large for " + std::string(what) + " (" +
                         std::to_string(size) + " bytes)");
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  VARNELLE_RETURN_IF_ERROR(file->ReadAt(0, bytes));
  return bytes;
}

Status MakeFolderDurably(FileSystem& fs, const std::string& folder) {
  if (fs.IsFolder(folder)) return Status::Ok();
  VARNELLE_RETURN_IF_ERROR(fs.CreateFolder(folder));
  return fs.SyncFolder(FolderForSync(folder));
}

Status WriteNewFile(FileSystem& fs, const std::string& path, const FileWriter& write) {
  if (fs.Exists(path)) VARNELLE_RETURN_IF_ERROR(fs.Remove(path));
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.CreateNew(path));
  Status st = write(*file);
  if (st.ok()) st = file->Sync();
  if (st.ok()) st = file->Close();
  if (!st.ok()) {
    file.reset();
    (void)fs.Remove(path);
  }
  return st;
}

std::string TemporaryNameFor(const std::string& path) { return path + ".tmp"; }

Status ReplaceFileWhole(FileSystem& fs, const std::string& path, const FileWriter& write) {
  // A name that is a link stays a link: the file it leads to is the one replaced.
  const bool exists = fs.Exists(path);
  VARNELLE_ASSIGN_OR_RETURN(const std::string target,
                            exists ? fs.ResolveLinks(path) : Result<std::string>(path));
  // A file the user made read-only is left alone.
  if (exists && !fs.IsWritable(target)) {
    return Status::Error(DisplayName(path) + " is read-only");
  }
  const std::string temp = TemporaryNameFor(target);
  VARNELLE_RETURN_IF_ERROR(WriteNewFile(fs, temp, write));
  Status st = exists ? fs.CopyAccess(target, temp) : Status::Ok();
  if (st.ok()) st = fs.Rename(temp, target);
  if (!st.ok()) {
    (void)fs.Remove(temp);
    return st;
  }
  // The rename itself must reach the disk before the user is told the file is there.
  return fs.SyncFolder(FolderForSync(target));
}

}  // namespace varnelle
