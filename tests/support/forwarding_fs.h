// A file system that hands everything to the real one; tests override the calls they want to
// change (a folder that cannot be read, entries marked hidden).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace varnelle::testing {

class ForwardingFs : public FileSystem {
 public:
  // When set, answers ListFolder in place of the disk; return an error to make a folder
  // unreadable.
  std::function<Result<std::vector<FolderEntry>>(const std::string&)> list_folder;

  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& p) override {
    return base().OpenForReading(p);
  }
  Result<std::unique_ptr<WritableFile>> CreateNew(const std::string& p) override {
    return base().CreateNew(p);
  }
  Result<std::unique_ptr<UpdatableFile>> OpenForUpdate(const std::string& p) override {
    return base().OpenForUpdate(p);
  }
  Status Rename(const std::string& a, const std::string& b) override { return base().Rename(a, b); }
  Status Link(const std::string& a, const std::string& b) override { return base().Link(a, b); }
  Status Remove(const std::string& p) override { return base().Remove(p); }
  Status CreateFolder(const std::string& p) override { return base().CreateFolder(p); }
  Status RemoveFolder(const std::string& p) override { return base().RemoveFolder(p); }
  Status SyncFolder(const std::string& p) override { return base().SyncFolder(p); }
  bool Exists(const std::string& p) override { return base().Exists(p); }
  bool IsFolder(const std::string& p) override { return base().IsFolder(p); }
  bool IsPlainFile(const std::string& p) override { return base().IsPlainFile(p); }
  bool IsWritable(const std::string& p) override { return base().IsWritable(p); }
  Result<uint64_t> FileSize(const std::string& p) override { return base().FileSize(p); }
  Result<std::vector<FolderEntry>> ListFolder(const std::string& p) override {
    return list_folder ? list_folder(p) : base().ListFolder(p);
  }
  Result<std::string> ResolveLinks(const std::string& p) override { return base().ResolveLinks(p); }
  Result<std::string> ReadLink(const std::string& p) override { return base().ReadLink(p); }
  Status CopyAccess(const std::string& a, const std::string& b) override {
    return base().CopyAccess(a, b);
  }
  Result<FileStamp> Stamp(const std::string& p) override { return base().Stamp(p); }
  Result<std::unique_ptr<FileLock>> Lock(const std::string& p,
                                         std::chrono::milliseconds wait) override {
    return base().Lock(p, wait);
  }

 private:
  static FileSystem& base() { return RealFileSystem(); }
};

}  // namespace varnelle::testing
