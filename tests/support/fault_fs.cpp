#include "support/fault_fs.h"

namespace varnelle::testing {
namespace {

class FaultReadable final : public ReadableFile {
 public:
  FaultReadable(FaultFileSystem& fs, std::unique_ptr<ReadableFile> f, std::string path)
      : fs_(fs), f_(std::move(f)), path_(std::move(path)) {}
  Status ReadAt(uint64_t offset, std::span<char> out) override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step("read " + path_));
    return f_->ReadAt(offset, out);
  }
  Result<size_t> ReadNext(std::span<char> out) override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step("read " + path_));
    return f_->ReadNext(out);
  }
  Result<uint64_t> Size() override {
    auto st = fs_.Step("size " + path_);
    if (!st) return st;
    return f_->Size();
  }

 private:
  FaultFileSystem& fs_;
  std::unique_ptr<ReadableFile> f_;
  std::string path_;
};

class FaultWritable final : public WritableFile {
 public:
  FaultWritable(FaultFileSystem& fs, std::unique_ptr<WritableFile> f, std::string path)
      : fs_(fs), f_(std::move(f)), path_(std::move(path)) {}
  Status Append(std::string_view data) override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step("append " + path_));
    return f_->Append(data);
  }
  Status Sync() override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step("sync " + path_));
    return f_->Sync();
  }
  Status Close() override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step("close " + path_));
    return f_->Close();
  }

 private:
  FaultFileSystem& fs_;
  std::unique_ptr<WritableFile> f_;
  std::string path_;
};

class FaultUpdatable final : public UpdatableFile {
 public:
  FaultUpdatable(FaultFileSystem& fs, std::unique_ptr<UpdatableFile> f, std::string path)
      : fs_(fs), f_(std::move(f)), path_(std::move(path)) {}
  Status ReadAt(uint64_t offset, std::span<char> out) override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step("read " + path_));
    return f_->ReadAt(offset, out);
  }
  Status WriteAt(uint64_t offset, std::string_view data) override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step("write " + path_));
    return f_->WriteAt(offset, data);
  }
  Result<uint64_t> Size() override {
    auto st = fs_.Step("size " + path_);
    if (!st) return st;
    return f_->Size();
  }
  Status Sync() override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step("sync " + path_));
    return f_->Sync();
  }
  Status Close() override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step("close " + path_));
    return f_->Close();
  }

 private:
  FaultFileSystem& fs_;
  std::unique_ptr<UpdatableFile> f_;
  std::string path_;
};

}  // namespace

Status FaultFileSystem::Step(const std::string& what) {
  for (const auto& [step, message] : always_) {
    if (what.starts_with(step)) {
      log_.push_back("FAILED " + what);
      return Status::Error(message);
    }
  }
  ++count_;
  if (fail_at_ > 0 && count_ == fail_at_) {
    log_.push_back("FAILED " + what);
    return Status::Error("Simulated failure: " + what);
  }
  log_.push_back(what);
  return Status::Ok();
}

Result<std::unique_ptr<ReadableFile>> FaultFileSystem::OpenForReading(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step("open " + path));
  auto f = base_.OpenForReading(path);
  if (!f) return f.status();
  return std::unique_ptr<ReadableFile>(new FaultReadable(*this, std::move(*f), path));
}

Result<std::unique_ptr<WritableFile>> FaultFileSystem::CreateNew(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step("create " + path));
  auto f = base_.CreateNew(path);
  if (!f) return f.status();
  return std::unique_ptr<WritableFile>(new FaultWritable(*this, std::move(*f), path));
}

Result<std::unique_ptr<UpdatableFile>> FaultFileSystem::OpenForUpdate(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step("open for update " + path));
  auto f = base_.OpenForUpdate(path);
  if (!f) return f.status();
  return std::unique_ptr<UpdatableFile>(new FaultUpdatable(*this, std::move(*f), path));
}

Status FaultFileSystem::Rename(const std::string& from, const std::string& to) {
  VARNELLE_RETURN_IF_ERROR(Step("rename " + from + " -> " + to));
  return base_.Rename(from, to);
}

Status FaultFileSystem::Link(const std::string& from, const std::string& to) {
  VARNELLE_RETURN_IF_ERROR(Step("link " + from + " -> " + to));
  return base_.Link(from, to);
}

Result<FileStamp> FaultFileSystem::Stamp(const std::string& path) {
  auto st = Step("stamp " + path);
  if (!st) return st;
  return base_.Stamp(path);
}

Result<std::unique_ptr<FileLock>> FaultFileSystem::Lock(const std::string& path,
                                                        std::chrono::milliseconds wait) {
  auto st = Step("lock " + path);
  if (!st) return st;
  return base_.Lock(path, wait);
}

Status FaultFileSystem::Remove(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step("remove " + path));
  return base_.Remove(path);
}

Status FaultFileSystem::CreateFolder(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step("create folder " + path));
  return base_.CreateFolder(path);
}

Status FaultFileSystem::RemoveFolder(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step("remove folder " + path));
  return base_.RemoveFolder(path);
}

Status FaultFileSystem::SyncFolder(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step("sync folder " + path));
  return base_.SyncFolder(path);
}

Result<uint64_t> FaultFileSystem::FileSize(const std::string& path) {
  auto st = Step("size " + path);
  if (!st) return st;
  return base_.FileSize(path);
}

Result<std::vector<FolderEntry>> FaultFileSystem::ListFolder(const std::string& path) {
  auto st = Step("list " + path);
  if (!st) return st;
  return base_.ListFolder(path);
}

Result<std::string> FaultFileSystem::ResolveLinks(const std::string& path) {
  auto st = Step("resolve " + path);
  if (!st) return st;
  return base_.ResolveLinks(path);
}

Result<std::string> FaultFileSystem::ReadLink(const std::string& path) {
  auto st = Step("read link " + path);
  if (!st) return st;
  return base_.ReadLink(path);
}

Status FaultFileSystem::CopyAccess(const std::string& from, const std::string& to) {
  VARNELLE_RETURN_IF_ERROR(Step("copy access " + from + " -> " + to));
  return base_.CopyAccess(from, to);
}

}  // namespace varnelle::testing
