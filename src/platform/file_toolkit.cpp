#include "platform/file_toolkit.h"

#include <algorithm>
#include <deque>
#include <filesystem>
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

Status FileSystem::SyncFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    VARNELLE_ASSIGN_OR_RETURN(auto file, OpenForUpdate(path));
    VARNELLE_RETURN_IF_ERROR(file->Sync());
    VARNELLE_RETURN_IF_ERROR(file->Close());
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

Status CheckFolderToWriteIn(FileSystem& fs, const std::string& folder) {
  if (folder.empty() || fs.IsFolder(folder)) return Status::Ok();
  if (fs.Exists(folder)) return Status::Error(folder + " is a file, not a folder.");
  return Status::Error("the folder " + folder + " does not exist.");
}

bool IsWindowsDeviceName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = Lower(c);
  if (lower == "con" || lower == "prn" || lower == "aux" || lower == "nul") return true;
  return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) &&
         lower[3] >= '1' && lower[3] <= '9';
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

Result<std::vector<FolderEntry>> EntriesIgnoringCase(FileSystem& fs, const std::string& folder,
                                                     const std::string& name) {
  VARNELLE_ASSIGN_OR_RETURN(std::vector<FolderEntry> entries,
                            fs.ListFolder(folder.empty() ? "." : folder));
  std::erase_if(entries, [&](const FolderEntry& e) { return !SameNameIgnoringCase(e.name, name); });
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

Result<std::optional<std::string>> FindNameIgnoringCase(FileSystem& fs, const std::string& folder,
                                                        const std::string& name) {
  if (fs.Exists(JoinPath(folder, name))) return std::optional<std::string>(name);
  VARNELLE_ASSIGN_OR_RETURN(const auto entries, EntriesIgnoringCase(fs, folder, name));
  if (entries.empty()) return std::optional<std::string>();
  return std::optional<std::string>(entries.front().name);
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

Status NamedAs(const Status& st, const std::string& path, const std::string& shown) {
  const std::string name = DisplayName(path);
  if (st.ok() || shown == name) return st;
  std::string message = st.message();
  // The file's name as a word of its own, not a part of a longer one ("dialog.tlk.new").
  for (size_t at = message.find(name); at != std::string::npos; at = message.find(name, at + 1)) {
    const size_t end = at + name.size();
    const bool starts = at == 0 || message[at - 1] == ' ' || message[at - 1] == '/' ||
                        message[at - 1] == '\\';
    const bool ends = end == message.size() || message[end] == ':' || message[end] == ' ' ||
                      message[end] == ',' || message[end] == ')';
    if (!starts || !ends) continue;
    // A path before it goes with it: the language says where the file is.
    size_t from = at;
    while (from > 0 && message[from - 1] != ' ') --from;
    return Status::Error(message.replace(from, end - from, shown));
  }
  return Status::Error(shown + ": " + message);
}

std::string GameFile(FileSystem& fs, const std::string& game_folder, const std::string& name) {
  // The game folder is kept with its final separator, so the names are joined as they stand.
  return MatchCaseOnDisk(fs, game_folder + name);
}

namespace {

// Paths in and out of std::filesystem as UTF-8 bytes, on every system.
std::filesystem::path PathOf(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
std::string TextOf(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Whether `path` is `folder` or lies below it; both absolute and worked out by RealPath.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f) {
    if (f->empty()) continue;  // a final separator
    if (p == path.end()) return false;
#ifdef _WIN32
    // Windows names a folder whatever the letter case: "C:\Games" is "c:\games".
    if (!SameNameIgnoringCase(TextOf(*p), TextOf(*f))) return false;
#else
    if (*p != *f) return false;
#endif
    ++p;
  }
  return true;
}

}  // namespace

Result<std::string> RealPath(FileSystem& fs, const std::string& path) {
  namespace sfs = std::filesystem;
  std::error_code error;
  const sfs::path whole = sfs::absolute(PathOf(path.empty() ? "." : path), error);
  if (error) {
    return Status::Error("Could not work out where " + DisplayName(path) +
                         " is: " + error.message());
  }
  const sfs::path relative = whole.relative_path();
  std::deque<sfs::path> rest(relative.begin(), relative.end());
  sfs::path done = whole.root_path();
  // As many links as the system itself follows before it gives up.
  int hops = 0;
  while (!rest.empty()) {
    const sfs::path part = rest.front();
    rest.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      done = done.parent_path();
      continue;
    }
    const sfs::path next = done / part;
    const std::string next_text = TextOf(next);
    if (!fs.Exists(next_text)) {
      done = next;
      continue;
    }
    VARNELLE_ASSIGN_OR_RETURN(const std::string target, fs.ReadLink(next_text));
    if (target == next_text) {
      done = next;
      continue;
    }
    if (++hops > 40) {
      return Status::Error("Could not follow the links of " + DisplayName(path) +
                           ": there are too many of them, or they go round in a circle");
    }
    // A relative target comes back joined to the link's folder, which is absolute here.
    const sfs::path to = sfs::absolute(PathOf(target), error);
    if (error) {
      return Status::Error("Could not work out where " + DisplayName(path) +
                           " is: " + error.message());
    }
    const sfs::path to_relative = to.relative_path();
    rest.insert(rest.begin(), to_relative.begin(), to_relative.end());
    done = to.root_path();
  }
  return TextOf(done);
}

Result<std::optional<std::string>> LinkLeadingOut(FileSystem& fs, const std::string& folder,
                                                  const std::string& path) {
  VARNELLE_ASSIGN_OR_RETURN(const std::string real_folder, RealPath(fs, folder));
  std::string below = path;
  std::string current;
  const bool in_folder =
      folder.empty() || (path.starts_with(folder) &&
                         (IsSeparator(folder.back()) ||
                          (path.size() > folder.size() && IsSeparator(path[folder.size()]))));
  if (in_folder) {
    below = path.substr(folder.size());
    current = folder;
  } else if (!path.empty() && IsSeparator(path[0])) {
    current = path.substr(0, 1);  // not made from the folder: every step of it is looked at
  }
  size_t start = 0;
  while (start <= below.size()) {
    size_t end = start;
    while (end < below.size() && !IsSeparator(below[end])) ++end;
    const std::string name = below.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    current = current.empty() ? name : JoinPath(current, name);
    if (!fs.Exists(current)) break;  // nothing below a missing name can be a link
    VARNELLE_ASSIGN_OR_RETURN(const std::string target, fs.ReadLink(current));
    if (target == current) continue;
    VARNELLE_ASSIGN_OR_RETURN(const std::string real, RealPath(fs, current));
    if (!Inside(PathOf(real), PathOf(real_folder))) return std::optional<std::string>(current);
  }
  return std::optional<std::string>();
}

Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path) {
  return ReadWholeFile(fs, path, std::numeric_limits<size_t>::max(), "memory");
}

Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path, uint64_t max_size,
                                  std::string_view what) {
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
  // The size is only a first guess: a pipe's is 0, and a file may grow while it is read. What
  // counts is what is read up to the end.
  VARNELLE_ASSIGN_OR_RETURN(const uint64_t size, file->Size());
  if (size > max_size) {
    return Status::Error(DisplayName(path) + " is too large for " + std::string(what) + " (" +
                         std::to_string(size) + " bytes)");
  }
  // One byte past the limit is enough to know the file is over it.
  const uint64_t wanted = max_size < std::numeric_limits<uint64_t>::max() ? max_size + 1 : max_size;
  std::string bytes;
  for (;;) {
    const uint64_t read = bytes.size();
    const uint64_t expected = read < size ? size - read : 0;
    const uint64_t room =
        std::min<uint64_t>(std::max<uint64_t>(kCopyBlock, expected), wanted - read);
    if (room == 0) break;
    bytes.resize(static_cast<size_t>(read + room));
    auto n = file->ReadNext(std::span<char>(bytes.data() + read, static_cast<size_t>(room)));
    if (!n) return n.status();
    bytes.resize(static_cast<size_t>(read + *n));
    if (*n == 0) break;
  }
  if (bytes.size() > max_size) {
    return Status::Error(DisplayName(path) + " is too large for " + std::string(what) +
                         " (more than " + std::to_string(max_size) + " bytes)");
  }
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
