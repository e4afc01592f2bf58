// A disk held in memory that knows what was flushed, so that a test can cut the power after any
// step of a save, an export or an import and look at what a restarted machine would find.
//
// The model is the strict one storage engines test against: a file's bytes reach the disk only
// when the file is flushed (Sync), and a name (a new file, a rename, a link, a removal, a new
// folder) only when its folder is flushed (SyncFolder). A cut keeps exactly that and drops the
// rest, as LevelDB's fault-injection environment does. What a folder holds goes with it when it
// is renamed: on the disk, once the folder's new name is flushed in the folder above it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace varnelle::testing {

class PowerCutFileSystem final : public FileSystem {
 public:
  // Files and folders as they stand on the disk before the test: flushed, names and bytes.
  void PutDurably(const std::string& path, const std::string& bytes);
  void MakeFolderDurably(const std::string& path);
  // A symbolic link at `path` to `target`, on the disk before the test.
  void PutLinkDurably(const std::string& path, const std::string& target);
  // The bytes under a name now (before or after a cut), links followed; nullopt when there is no
  // such file.
  std::optional<std::string> Read(const std::string& path) const;

  // Every operation after the `k`-th fails, as on a machine that lost its power (0: never).
  void CutPowerAfter(int k);
  int operations() const { return operations_; }
  bool power_cut() const { return cut_after_ > 0 && operations_ >= cut_after_; }
  // The machine restarted: only what was flushed is there. The power is back on.
  void DropUnflushed();

  // Whether the disk has hard links (a FAT or network drive has none).
  bool hard_links = true;

  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& path) override;
  Result<std::unique_ptr<WritableFile>> CreateNew(const std::string& path) override;
  Result<std::unique_ptr<UpdatableFile>> OpenForUpdate(const std::string& path) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Link(const std::string& from, const std::string& to) override;
  Status Remove(const std::string& path) override;
  Status CreateFolder(const std::string& path) override;
  Status SyncFolder(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  bool IsWritable(const std::string& path) override { return Exists(path); }
  Result<uint64_t> FileSize(const std::string& path) override;
  // A file's number is its node's, its time the count of writes to it.
  Result<FileStamp> Stamp(const std::string& path) override;
  Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override;
  Result<std::string> ResolveLinks(const std::string& path) override;
  Status CopyAccess(const std::string& from, const std::string& to) override;
  // One program: a path locked already is held still. A lock is one more step; it reaches no
  // disk, and a restarted machine holds none.
  Result<std::unique_ptr<FileLock>> Lock(const std::string& path,
                                         std::chrono::milliseconds wait) override;

  // One file's bytes, now and as last flushed; shared by every name of the file.
  struct Node {
    bool folder = false;
    std::string link;  // a symbolic link: the path it leads to
    std::string bytes;
    std::string flushed;
    uint64_t writes = 0;
    uint64_t number = ++last_number;
    static inline uint64_t last_number = 0;
  };
  // Counts an operation; an error once the power is off.
  Status Step();

 private:
  // The node of the name itself, and the node the name leads to, links followed.
  std::shared_ptr<Node> Find(const std::string& path) const;
  std::shared_ptr<Node> Follow(const std::string& path) const;

  std::map<std::string, std::shared_ptr<Node>> names_;          // the names now
  std::map<std::string, std::shared_ptr<Node>> durable_names_;  // the names on the disk
  // Folders renamed whose new name is not on the disk yet: the disk keeps what they hold under
  // their old name until it is.
  struct FolderMove {
    std::shared_ptr<Node> folder;
    std::string from;
    std::string to;
  };
  std::vector<FolderMove> folder_moves_;
  std::shared_ptr<std::set<std::string>> locked_ = std::make_shared<std::set<std::string>>();
  int operations_ = 0;
  int cut_after_ = 0;
};

}  // namespace varnelle::testing
