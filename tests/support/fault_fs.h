// A file system that passes everything to the real one but fails the k-th operation, so that a
// test can walk a failure through every step of a save, an export or an import.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace varnelle::testing {

class FaultFileSystem final : public FileSystem {
 public:
  explicit FaultFileSystem(FileSystem& base = RealFileSystem()) : base_(base) {}

  // Fails operation number `k` (1-based); 0 fails none.
  void FailAt(int k) {
    fail_at_ = k;
    count_ = 0;
    log_.clear();
  }
  // Besides: every operation whose description starts with `step` ("list /g/lang/de_DE",
  // "open /g/lang/de_DE/dialog.tlk") fails with `message`, as a disk error or a permission would.
  void FailEvery(std::string step, std::string message) {
    always_.push_back({std::move(step), std::move(message)});
  }
  int count() const { return count_; }
  bool failed() const { return fail_at_ > 0 && count_ >= fail_at_; }
  // The operations seen, with the failed one marked.
  const std::vector<std::string>& log() const { return log_; }

  // Called by the wrapped files, too.
  Status Step(const std::string& what);

  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& path) override;
  Result<std::unique_ptr<WritableFile>> CreateNew(const std::string& path) override;
  Result<std::unique_ptr<UpdatableFile>> OpenForUpdate(const std::string& path) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Link(const std::string& from, const std::string& to) override;
  Status Remove(const std::string& path) override;
  Status CreateFolder(const std::string& path) override;
  Status RemoveFolder(const std::string& path) override;
  Status SyncFolder(const std::string& path) override;
  bool Exists(const std::string& path) override { return base_.Exists(path); }
  bool IsFolder(const std::string& path) override { return base_.IsFolder(path); }
  bool IsPlainFile(const std::string& path) override { return base_.IsPlainFile(path); }
  bool IsWritable(const std::string& path) override { return base_.IsWritable(path); }
  Result<uint64_t> FileSize(const std::string& path) override;
  Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override;
  Result<std::string> ResolveLinks(const std::string& path) override;
  Result<std::string> ReadLink(const std::string& path) override;
  Status CopyAccess(const std::string& from, const std::string& to) override;
  Result<FileStamp> Stamp(const std::string& path) override;
  // Taking a lock is one more step that can fail.
  Result<std::unique_ptr<FileLock>> Lock(const std::string& path,
                                         std::chrono::milliseconds wait) override;

 private:
  FileSystem& base_;
  int fail_at_ = 0;
  int count_ = 0;
  std::vector<std::pair<std::string, std::string>> always_;
  std::vector<std::string> log_;
};

}  // namespace varnelle::testing
