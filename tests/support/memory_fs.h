// A file system held in memory, for fuzzing: files are byte strings by path, folders are names.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace varnelle::testing {

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> folders;

  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& path) override;
  Result<std::unique_ptr<WritableFile>> CreateNew(const std::string& path) override;
  Result<std::unique_ptr<UpdatableFile>> OpenForUpdate(const std::string& path) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Link(const std::string& from, const std::string& to) override;
  Status Remove(const std::string& path) override;
  Status CreateFolder(const std::string& path) override;
  Status SyncFolder(const std::string&) override { return Status::Ok(); }
  bool Exists(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  bool IsWritable(const std::string& path) override { return Exists(path); }
  Result<uint64_t> FileSize(const std::string& path) override;
  // A file's time is a digest of its bytes, and its number a digest of its name: any change of
  // the bytes, and a file renamed into the name, give another stamp.
  Result<FileStamp> Stamp(const std::string& path) override;
  Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override;
  Result<std::string> ResolveLinks(const std::string& path) override;
  Status CopyAccess(const std::string&, const std::string&) override { return Status::Ok(); }
  // One program: a path locked already is held still, whatever the wait.
  Result<std::unique_ptr<FileLock>> Lock(const std::string& path,
                                         std::chrono::milliseconds wait) override;

 private:
  std::shared_ptr<std::set<std::string>> locked_ = std::make_shared<std::set<std::string>>();
};

}  // namespace varnelle::testing
