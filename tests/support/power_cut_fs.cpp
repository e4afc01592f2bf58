/*
 * Models a disk as two maps from normalized names to shared nodes: names_ is what the program sees
 * now, durable_names_ is what a restart would find, and each node keeps its current bytes beside
 * its last flushed copy. Every operation, on the file system or on a file handle, first calls
 * Step, which counts it and fails once the count passes the cut. Handles write straight to the
 * node, and Sync copies its bytes to flushed. SyncFolder copies one folder's names into
 * durable_names_ and carries the contents of folders renamed into it. DropUnflushed rebuilds the
 * current state from the durable names and flushed bytes.
 */
#include "support/power_cut_fs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/file_toolkit.h"

namespace varnelle::testing {
namespace {

using Node = PowerCutFileSystem::Node;

// Every map key goes through here, so "a/b/" and "a/b" are one name. A lone "/" is kept, and an
// empty path becomes ".".
std::string Normal(std::string path) {
#ifdef _WIN32
  // The program joins names with a backslash on Windows; the model keeps every name with '/'.
  std::replace(path.begin(), path.end(), '\\', '/');
#endif
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path.empty() ? "." : path;
}

// SyncFolder, ListFolder, DropUnflushed and CreateNew all match a name to its folder by this
// value.
std::string Parent(const std::string& path) { return FolderForSync(Normal(path)); }

// Takes every name below the folder `from` out of `names`, each as it would be below `to`.
std::vector<std::pair<std::string, std::shared_ptr<Node>>> TakeNamesBelow(
    std::map<std::string, std::shared_ptr<Node>>& names, const std::string& from,
    const std::string& to) {
  // The slash keeps "a/bc" from counting as below "a/b". With from "a" and to "z", "a/x/y" comes
  // back as "z/x/y".
  const std::string prefix = from + "/";
  std::vector<std::pair<std::string, std::shared_ptr<Node>>> taken;
  // The map is sorted, so every name starting with the prefix lies in one run that begins at
  // lower_bound. erase returns the next entry.
  for (auto it = names.lower_bound(prefix); it != names.end() && it->first.starts_with(prefix);) {
    taken.emplace_back(to + "/" + it->first.substr(prefix.size()), it->second);
    it = names.erase(it);
  }
  return taken;
}

Status Missing(const std::string& path) {
  return Status::Error("Could not open " + DisplayName(path) + ": No such file or directory");
}

class Readable final : public ReadableFile {
 public:
  Readable(PowerCutFileSystem& fs, std::shared_ptr<Node> node, std::string path)
      : fs_(fs), node_(std::move(node)), path_(std::move(path)) {}
  Status ReadAt(uint64_t offset, std::span<char> out) override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step());
    const std::string& bytes = node_->bytes;
    // The offset is checked first so that size minus offset cannot wrap. With 10 bytes, offset 8
    // and 3 wanted, 3 > 2 gives the error; a read is whole or fails.
    if (offset > bytes.size() || out.size() > bytes.size() - offset) {
      return Status::Error(DisplayName(path_) + " ends sooner than expected");
    }
    std::memcpy(out.data(), bytes.data() + offset, out.size());
    return Status::Ok();
  }
  Result<size_t> ReadNext(std::span<char> out) override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step());
    const std::string& bytes = node_->bytes;
    // At or past the end n is 0 and nothing is copied. next_ belongs to this handle alone.
    const size_t n = next_ < bytes.size() ? std::min(out.size(), bytes.size() - next_) : 0;
    std::memcpy(out.data(), bytes.data() + next_, n);
    next_ += n;
    return n;
  }
  Result<uint64_t> Size() override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step());
    return static_cast<uint64_t>(node_->bytes.size());
  }

 private:
  PowerCutFileSystem& fs_;
  std::shared_ptr<Node> node_;
  std::string path_;
  size_t next_ = 0;
};

class Writable final : public WritableFile {
 public:
  Writable(PowerCutFileSystem& fs, std::shared_ptr<Node> node) : fs_(fs), node_(std::move(node)) {}
  // The bytes change at once but reach the disk only on Sync. writes feeds the time that Stamp
  // reports.
  Status Append(std::string_view data) override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step());
    node_->bytes.append(data);
    ++node_->writes;
    return Status::Ok();
  }
  // This makes only the bytes durable; a new file's name still needs SyncFolder of its folder.
  Status Sync() override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step());
    node_->flushed = node_->bytes;
    return Status::Ok();
  }
  // Closing counts a step and flushes nothing.
  Status Close() override { return fs_.Step(); }

 private:
  PowerCutFileSystem& fs_;
  std::shared_ptr<Node> node_;
};

class Updatable final : public UpdatableFile {
 public:
  Updatable(PowerCutFileSystem& fs, std::shared_ptr<Node> node, std::string path)
      : fs_(fs), node_(node), reader_(fs, node, std::move(path)) {}
  Status ReadAt(uint64_t offset, std::span<char> out) override {
    return reader_.ReadAt(offset, out);
  }
  Status WriteAt(uint64_t offset, std::string_view data) override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step());
    std::string& bytes = node_->bytes;
    // Writing past the end grows the file with zero bytes: with 4 bytes, offset 6 and 2 bytes of
    // data, the file becomes 8 bytes and bytes 4 and 5 are zero.
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size());
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    ++node_->writes;
    return Status::Ok();
  }
  Result<uint64_t> Size() override { return reader_.Size(); }
  Status Sync() override {
    VARNELLE_RETURN_IF_ERROR(fs_.Step());
    node_->flushed = node_->bytes;
    return Status::Ok();
  }
  Status Close() override { return fs_.Step(); }

 private:
  PowerCutFileSystem& fs_;
  std::shared_ptr<Node> node_;
  Readable reader_;
};

}  // namespace

// Sets both maps and both byte copies, so a cut keeps the file. No Step is counted.
void PowerCutFileSystem::PutDurably(const std::string& path, const std::string& bytes) {
  auto node = std::make_shared<Node>();
  node->bytes = node->flushed = bytes;
  names_[Normal(path)] = durable_names_[Normal(path)] = node;
}

void PowerCutFileSystem::MakeFolderDurably(const std::string& path) {
  auto node = std::make_shared<Node>();
  node->folder = true;
  names_[Normal(path)] = durable_names_[Normal(path)] = node;
}

void PowerCutFileSystem::PutLinkDurably(const std::string& path, const std::string& target) {
  auto node = std::make_shared<Node>();
  node->link = target;
  names_[Normal(path)] = durable_names_[Normal(path)] = node;
}

// Reads names_ without a Step, so a test can look after a cut or a restart.
std::optional<std::string> PowerCutFileSystem::Read(const std::string& path) const {
  auto node = Follow(path);
  if (!node || node->folder) return std::nullopt;
  return node->bytes;
}

// The count restarts here. With k = 3, three operations succeed and every later one fails.
void PowerCutFileSystem::CutPowerAfter(int k) {
  cut_after_ = k;
  operations_ = 0;
}

void PowerCutFileSystem::DropUnflushed() {
  // Repeated until a pass drops nothing, so a name whose folder was dropped in the same pass goes
  // too. IsFolder follows links, so a name below a durable link to a folder stays.
  names_ = durable_names_;
  // A name whose folder did not reach the disk went with it.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (auto it = names_.begin(); it != names_.end();) {
      const std::string parent = Parent(it->first);
      if (parent != "." && parent != "/" && !IsFolder(parent)) {
        it = names_.erase(it);
        dropped = true;
      } else {
        ++it;
      }
    }
  }
  for (auto& [name, node] : names_) {
    // A rolled-back file gets one more write, so its Stamp differs from the one seen before the
    // cut. A node shared by two names is rolled back on the first visit and left alone on the
    // second.
    if (node->bytes != node->flushed) ++node->writes;
    node->bytes = node->flushed;
  }
  // The dropped names leave the disk model too. Pending folder moves are lost, and the power is
  // back on.
  durable_names_ = names_;
  folder_moves_.clear();
  cut_after_ = 0;
}

Status PowerCutFileSystem::Step() {
  ++operations_;
  // With cut_after_ 0 nothing fails. A failing call still counts.
  if (cut_after_ > 0 && operations_ > cut_after_) return Status::Error("the power is off");
  return Status::Ok();
}

std::shared_ptr<Node> PowerCutFileSystem::Find(const std::string& path) const {
  auto it = names_.find(Normal(path));
  return it == names_.end() ? nullptr : it->second;
}

std::shared_ptr<Node> PowerCutFileSystem::Follow(const std::string& path) const {
  auto node = Find(path);
  // A dangling link, or a chain of more than 40 links, such as a loop, gives nullptr. A link's
  // target is looked up as a whole name, not relative to the link's folder.
  for (int hops = 0; node && !node->link.empty() && hops < 40; ++hops) node = Find(node->link);
  return node && node->link.empty() ? node : nullptr;
}

Result<std::unique_ptr<ReadableFile>> PowerCutFileSystem::OpenForReading(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step());
  auto node = Follow(path);
  if (!node || node->folder) return Missing(path);
  // The handle holds the node, so it goes on working after the name is removed or renamed; the
  // path is kept only for messages.
  return std::unique_ptr<ReadableFile>(new Readable(*this, node, path));
}

Result<std::unique_ptr<WritableFile>> PowerCutFileSystem::CreateNew(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step());
  // Find, not Follow: a dangling link at the name blocks the creation too. The parent must be a
  // folder now, not necessarily on the disk.
  if (Find(path)) return Status::Error("Could not create " + DisplayName(path) + ": File exists");
  if (!IsFolder(Parent(path))) return Missing(Parent(path));
  auto node = std::make_shared<Node>();
  // The name lives only in names_ until SyncFolder of its parent.
  names_[Normal(path)] = node;
  return std::unique_ptr<WritableFile>(new Writable(*this, node));
}

Result<std::unique_ptr<UpdatableFile>> PowerCutFileSystem::OpenForUpdate(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step());
  auto node = Follow(path);
  if (!node || node->folder) return Missing(path);
  return std::unique_ptr<UpdatableFile>(new Updatable(*this, node, path));
}

Status PowerCutFileSystem::Rename(const std::string& from, const std::string& to) {
  VARNELLE_RETURN_IF_ERROR(Step());
  auto node = Find(from);
  if (!node) return Missing(from);
  // Two names of one file: the system does nothing, as POSIX says.
  if (Find(to) == node) return Status::Ok();
  names_.erase(Normal(from));
  // An existing node at `to` is replaced.
  names_[Normal(to)] = node;
  if (node->folder) {
    // Now the contents are seen under the new name, while durable_names_ keeps them under the old
    // one until the new name is flushed.
    for (auto& [name, below] : TakeNamesBelow(names_, Normal(from), Normal(to))) {
      names_[name] = std::move(below);
    }
    // One record per folder node. A second rename before the flush changes only `to`: after a to b
    // and b to c the record is {a, c}, since the disk still holds the contents under a.
    auto moved = std::find_if(folder_moves_.begin(), folder_moves_.end(),
                              [&](const FolderMove& m) { return m.folder == node; });
    if (moved == folder_moves_.end()) {
      folder_moves_.push_back({node, Normal(from), Normal(to)});
    } else {
      moved->to = Normal(to);
    }
  }
  return Status::Ok();
}

Status PowerCutFileSystem::Link(const std::string& from, const std::string& to) {
  VARNELLE_RETURN_IF_ERROR(Step());
  // Without hard links this fails after counting a step.
  if (!hard_links) return Status::Error("Could not link: the disk has no hard links");
  auto node = Find(from);
  if (!node) return Missing(from);
  if (Find(to)) return Status::Error("Could not link: " + DisplayName(to) + " exists");
  // Both names share one node: writes through either are seen through the other, and Stamp gives
  // the same number.
  names_[Normal(to)] = node;
  return Status::Ok();
}

Status PowerCutFileSystem::Remove(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step());
  // Only the current name goes; the disk keeps it until SyncFolder of its folder.
  if (!names_.erase(Normal(path))) return Missing(path);
  return Status::Ok();
}

Status PowerCutFileSystem::CreateFolder(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step());
  if (Find(path)) return Status::Error("Could not create the folder " + DisplayName(path));
  auto node = std::make_shared<Node>();
  node->folder = true;
  names_[Normal(path)] = node;
  return Status::Ok();
}

Status PowerCutFileSystem::SyncFolder(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step());
  const std::string folder = Normal(path);
  // The folder's durable names that are gone now, removed or renamed away, leave the disk.
  for (auto it = durable_names_.begin(); it != durable_names_.end();) {
    it = Parent(it->first) == folder && !names_.count(it->first) ? durable_names_.erase(it)
                                                                 : std::next(it);
  }
  for (const auto& [name, node] : names_) {
    // Only the names go to the disk; each node's bytes stay as last flushed.
    if (Parent(name) == folder) durable_names_[name] = node;
  }
  // The folders renamed here are found on the disk under their new names, with what they hold;
  // all taken out first, so that a folder moved into the place of another takes only its own.
  std::vector<std::pair<std::string, std::shared_ptr<Node>>> moved;
  for (auto m = folder_moves_.begin(); m != folder_moves_.end();) {
    // Only a move whose new name sits in this folder and still names the same node is completed; a
    // move whose new name lies elsewhere waits for that folder.
    if (Parent(m->to) == folder && Find(m->to) == m->folder) {
      auto taken = TakeNamesBelow(durable_names_, m->from, m->to);
      moved.insert(moved.end(), taken.begin(), taken.end());
      m = folder_moves_.erase(m);
    } else {
      ++m;
    }
  }
  for (auto& [name, node] : moved) durable_names_[name] = std::move(node);
  return Status::Ok();
}

bool PowerCutFileSystem::Exists(const std::string& path) {
  // Find, not Follow: a dangling link exists.
  return Normal(path) == "." || Find(path) != nullptr;
}

bool PowerCutFileSystem::IsFolder(const std::string& path) {
  if (Normal(path) == "." || Normal(path) == "/") return true;
  auto node = Follow(path);
  return node && node->folder;
}

Result<uint64_t> PowerCutFileSystem::FileSize(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step());
  auto node = Follow(path);
  if (!node) return Missing(path);
  return static_cast<uint64_t>(node->bytes.size());
}

Result<FileStamp> PowerCutFileSystem::Stamp(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step());
  auto node = Follow(path);
  if (!node) return Missing(path);
  FileStamp stamp;
  stamp.size = node->bytes.size();
  // Size and time come from the current bytes, not the flushed ones.
  stamp.modified = static_cast<int64_t>(node->writes);
  stamp.file = node->number;
  return stamp;
}

Result<std::vector<FolderEntry>> PowerCutFileSystem::ListFolder(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step());
  if (!IsFolder(path)) return Missing(path);
  std::vector<FolderEntry> entries;
  for (const auto& [name, node] : names_) {
    if (Parent(name) == Normal(path)) entries.push_back({DisplayName(name), node->folder, false});
  }
  return entries;
}

Result<std::string> PowerCutFileSystem::ResolveLinks(const std::string& path) {
  VARNELLE_RETURN_IF_ERROR(Step());
  std::string current = Normal(path);
  for (int hops = 0; hops < 40; ++hops) {
    auto node = Find(current);
    if (!node) return Missing(path);
    // On success the name reached is returned, normalized; a dangling link or more than 40 hops
    // reports the path asked for.
    if (node->link.empty()) return current;
    current = Normal(node->link);
  }
  return Missing(path);
}

// Copying access only counts a step.
Status PowerCutFileSystem::CopyAccess(const std::string&, const std::string&) { return Step(); }

namespace {

class PowerCutLock final : public FileLock {
 public:
  PowerCutLock(std::shared_ptr<std::set<std::string>> locked, std::string path)
      : locked_(std::move(locked)), path_(std::move(path)) {}
  // The lock ends when its handle is destroyed. The shared set outlives the file system if a lock
  // does.
  ~PowerCutLock() override { locked_->erase(path_); }

 private:
  std::shared_ptr<std::set<std::string>> locked_;
  std::string path_;
};

}  // namespace

Result<std::unique_ptr<FileLock>> PowerCutFileSystem::Lock(const std::string& path,
                                                           std::chrono::milliseconds) {
  VARNELLE_RETURN_IF_ERROR(Step());
  // A dangling link cannot be locked.
  if (!Follow(path)) return Missing(path);
  // A path locked already gives a successful result holding no lock, whatever the wait. Locks are
  // kept by name, so two names of one file lock separately.
  if (!locked_->insert(Normal(path)).second) return std::unique_ptr<FileLock>();
  return std::unique_ptr<FileLock>(new PowerCutLock(locked_, Normal(path)));
}

}  // namespace varnelle::testing
