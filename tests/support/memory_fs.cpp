#include "support/memory_fs.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/file_toolkit.h"

namespace varnelle::testing {
namespace {

Status Missing(const std::string& path) {
  return Status::Error("Could not open " + DisplayName(path) + ": No such file or directory");
}

Status ReadFrom(const std::string& bytes, uint64_t offset, std::span<char> out,
                const std::string& path) {
  if (offset > bytes.size() || out.size() > bytes.size() - offset) {
    return Status::Error(DisplayName(path) + " ends sooner than expected");
  }
  std::memcpy(out.data(), bytes.data() + offset, out.size());
  return Status::Ok();
}

class MemReadable final : public ReadableFile {
 public:
  MemReadable(std::string bytes, std::string path)
      : bytes_(std::move(bytes)), path_(std::move(path)) {}
  Status ReadAt(uint64_t offset, std::span<char> out) override {
    return ReadFrom(bytes_, offset, out, path_);
  }
  Result<size_t> ReadNext(std::span<char> out) override {
    const size_t n = std::min(out.size(), bytes_.size() - next_);
    std::memcpy(out.data(), bytes_.data() + next_, n);
    next_ += n;
    return n;
  }
  Result<uint64_t> Size() override { return static_cast<uint64_t>(bytes_.size()); }

 private:
  std::string bytes_;
  std::string path_;
  size_t next_ = 0;
};

class MemWritable final : public WritableFile {
 public:
  MemWritable(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  Status Append(std::string_view data) override {
    fs_.files[path_].append(data);
    return Status::Ok();
  }
  Status Sync() override { return Status::Ok(); }
  Status Close() override { return Status::Ok(); }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
};

class MemUpdatable final : public UpdatableFile {
 public:
  MemUpdatable(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  Status ReadAt(uint64_t offset, std::span<char> out) override {
    return ReadFrom(fs_.files[path_], offset, out, path_);
  }
  Status WriteAt(uint64_t offset, std::string_view data) override {
    std::string& bytes = fs_.files[path_];
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return Status::Ok();
  }
  Result<uint64_t> Size() override { return static_cast<uint64_t>(fs_.files[path_].size()); }
  Status Sync() override { return Status::Ok(); }
  Status Close() override { return Status::Ok(); }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
};

}  // namespace

Result<std::unique_ptr<ReadableFile>> MemoryFileSystem::OpenForReading(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return Missing(path);
  return std::unique_ptr<ReadableFile>(new MemReadable(it->second, path));
}

Result<std::unique_ptr<WritableFile>> MemoryFileSystem::CreateNew(const std::string& path) {
  if (Exists(path)) return Status::Error("Could not create " + DisplayName(path) + ": File exists");
  files[path].clear();
  return std::unique_ptr<WritableFile>(new MemWritable(*this, path));
}

Result<std::unique_ptr<UpdatableFile>> MemoryFileSystem::OpenForUpdate(const std::string& path) {
  if (!files.count(path)) return Missing(path);
  return std::unique_ptr<UpdatableFile>(new MemUpdatable(*this, path));
}

Status MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  auto it = files.find(from);
  if (it == files.end()) return Missing(from);
  std::string bytes = std::move(it->second);
  files.erase(it);
  files[to] = std::move(bytes);
  return Status::Ok();
}

Status MemoryFileSystem::Link(const std::string& from, const std::string& to) {
  auto it = files.find(from);
  if (it == files.end()) return Missing(from);
  if (files.count(to)) return Status::Error("Could not link: " + DisplayName(to) + " exists");
  files[to] = it->second;  // the same bytes; nothing here writes a file in place after linking
  return Status::Ok();
}

Status MemoryFileSystem::Remove(const std::string& path) {
  if (!files.erase(path)) return Missing(path);
  return Status::Ok();
}

Status MemoryFileSystem::CreateFolder(const std::string& path) {
  folders.insert(path);
  return Status::Ok();
}

Result<std::string> MemoryFileSystem::ResolveLinks(const std::string& path) {
  if (!Exists(path)) return Missing(path);
  return path;
}

bool MemoryFileSystem::Exists(const std::string& path) {
  return files.count(path) || IsFolder(path);
}

bool MemoryFileSystem::IsFolder(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return folders.count(trimmed) || trimmed == "." || trimmed == "/";
}

Result<uint64_t> MemoryFileSystem::FileSize(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return Missing(path);
  return static_cast<uint64_t>(it->second.size());
}

Result<FileStamp> MemoryFileSystem::Stamp(const std::string& path) {
  auto it = files.find(path);
  if (it == files.end()) return Missing(path);
  FileStamp stamp;
  stamp.size = it->second.size();
  stamp.modified = static_cast<int64_t>(std::hash<std::string>{}(it->second));
  stamp.file = std::hash<std::string>{}(path);
  return stamp;
}

Result<std::vector<FolderEntry>> MemoryFileSystem::ListFolder(const std::string& path) {
  std::string prefix = path;
  if (prefix == ".") prefix.clear();
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::vector<FolderEntry> out;
  auto add = [&](const std::string& full, bool folder) {
    if (full.size() <= prefix.size() || full.compare(0, prefix.size(), prefix) != 0) return;
    std::string rest = full.substr(prefix.size());
    if (rest.find('/') != std::string::npos) return;
    out.push_back({rest, folder, !rest.empty() && rest[0] == '.'});
  };
  for (const auto& [name, bytes] : files) add(name, false);
  for (const auto& name : folders) add(name, true);
  return out;
}

}  // namespace varnelle::testing

namespace varnelle::testing {

// Held locks are names in a set the file system shares with its locks, so that a lock outliving
// its file system is harmless.
class MemoryLock final : public FileLock {
 public:
  MemoryLock(std::shared_ptr<std::set<std::string>> locked, std::string path)
      : locked_(std::move(locked)), path_(std::move(path)) {}
  ~MemoryLock() override { locked_->erase(path_); }

 private:
  std::shared_ptr<std::set<std::string>> locked_;
  std::string path_;
};

Result<std::unique_ptr<FileLock>> MemoryFileSystem::Lock(const std::string& path,
                                                         std::chrono::milliseconds) {
  if (!Exists(path)) return Missing(path);
  if (!locked_->insert(path).second) return std::unique_ptr<FileLock>();
  return std::unique_ptr<FileLock>(new MemoryLock(locked_, path));
}

}  // namespace varnelle::testing
