// The POSIX file system behind the seam.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

Status ErrnoError(const std::string& what, const std::string& path, int err) {
  return Status::Error(what + " " + DisplayName(path) + ": " + std::strerror(err));
}

// Retries a read or write that the system interrupted or shortened.
Status ReadFully(int fd, uint64_t offset, std::span<char> out, const std::string& path) {
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n =
        ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoError("Could not read", path, errno);
    }
    if (n == 0) return Status::Error(DisplayName(path) + " ends sooner than expected");
    done += static_cast<size_t>(n);
  }
  return Status::Ok();
}

Status WriteFully(int fd, const char* data, size_t size, const std::string& path,
                  const uint64_t* offset) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = offset ? ::pwrite(fd, data + done, size - done, static_cast<off_t>(*offset + done))
                       : ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoError("Could not write", path, errno);
    }
    done += static_cast<size_t>(n);
  }
  return Status::Ok();
}

Result<uint64_t> SizeOf(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ErrnoError("Could not read the size of", path, errno);
  return static_cast<uint64_t>(st.st_size);
}

// An open descriptor and the name to report it by; closes itself if nobody did.
class Descriptor {
 public:
  Descriptor(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  Status Sync() {
    if (::fsync(fd_) != 0) return ErrnoError("Could not write", path_, errno);
    return Status::Ok();
  }
  Status Close() {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return ErrnoError("Could not write", path_, errno);
    return Status::Ok();
  }

 private:
  int fd_;
  std::string path_;
};

class PosixReadable final : public ReadableFile {
 public:
  // `first` is a byte of a pipe already taken from it while looking for a program writing into
  // it, given before the rest.
  PosixReadable(int fd, std::string path, std::optional<char> first = std::nullopt)
      : d_(fd, std::move(path)), first_(first) {}
  int fd() const { return d_.fd(); }
  const std::string& path() const { return d_.path(); }
  Status ReadAt(uint64_t offset, std::span<char> out) override {
    return ReadFully(d_.fd(), offset, out, d_.path());
  }
  // read() goes on from the descriptor's own position, which pread() leaves alone.
  Result<size_t> ReadNext(std::span<char> out) override {
    if (first_ && !out.empty()) {
      out[0] = *first_;
      first_.reset();
      return size_t{1};
    }
    for (;;) {
      const ssize_t n = ::read(d_.fd(), out.data(), out.size());
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return ErrnoError("Could not read", d_.path(), errno);
    }
  }
  Result<uint64_t> Size() override { return SizeOf(d_.fd(), d_.path()); }

 private:
  Descriptor d_;
  std::optional<char> first_;
};

class PosixWritable final : public WritableFile {
 public:
  PosixWritable(int fd, std::string path) : d_(fd, std::move(path)) {}
  Status Append(std::string_view data) override {
    return WriteFully(d_.fd(), data.data(), data.size(), d_.path(), nullptr);
  }
  Status AppendFrom(ReadableFile& in, uint64_t from, uint64_t count) override;
  Status Sync() override { return d_.Sync(); }
  Status Close() override { return d_.Close(); }

 private:
  Descriptor d_;
};

Status PosixWritable::AppendFrom(ReadableFile& in, uint64_t from, uint64_t count) {
  auto* source = dynamic_cast<PosixReadable*>(&in);
  if (!source) return WritableFile::AppendFrom(in, from, count);
  // The kernel copies the bytes without passing them through the program, and shares the blocks
  // where the file system can. Where it refuses (another file system, an old kernel), the bytes
  // go through the program's buffer instead.
  auto offset = static_cast<off_t>(from);
  bool copied_any = false;
  while (count > 0) {
    const ssize_t n =
        ::copy_file_range(source->fd(), &offset, d_.fd(), nullptr,
                          static_cast<size_t>(std::min<uint64_t>(count, 1u << 30)), 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (!copied_any && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                          errno == EOPNOTSUPP || errno == EPERM || errno == ETXTBSY)) {
        return WritableFile::AppendFrom(in, from, count);
      }
      return ErrnoError("Could not write", d_.path(), errno);
    }
    if (n == 0) return Status::Error(DisplayName(source->path()) + " ends sooner than expected");
    copied_any = true;
    count -= static_cast<uint64_t>(n);
  }
  return Status::Ok();
}

class PosixUpdatable final : public UpdatableFile {
 public:
  PosixUpdatable(int fd, std::string path) : d_(fd, std::move(path)) {}
  Status ReadAt(uint64_t offset, std::span<char> out) override {
    return ReadFully(d_.fd(), offset, out, d_.path());
  }
  Status WriteAt(uint64_t offset, std::string_view data) override {
    return WriteFully(d_.fd(), data.data(), data.size(), d_.path(), &offset);
  }
  Result<uint64_t> Size() override { return SizeOf(d_.fd(), d_.path()); }
  Status Sync() override { return d_.Sync(); }
  Status Close() override { return d_.Close(); }

 private:
  Descriptor d_;
};

// How long a pipe (a FIFO) opened for reading waits for a program to open its other end: the
// program that is to write into it may be starting at the same moment (a shell starts both).
// Past that, a pipe that nothing writes into is refused instead of waited on for ever.
constexpr int kPipeWriterWaitMs = 500;

// Whether a program writes into the pipe `fd`, opened without waiting: one that wrote or came
// and went within kPipeWriterWaitMs, or one that has its end open and writes nothing yet (which
// is waited for, as any reader of a pipe waits). A byte read to find out is kept in `first`.
Result<bool> PipeHasWriter(int fd, const std::string& path, std::optional<char>& first) {
  pollfd wanted{fd, POLLIN, 0};
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kPipeWriterWaitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    const int n = ::poll(&wanted, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (n > 0) return true;  // bytes, or a writer that left some and went
    if (n == 0) break;
    if (errno != EINTR) return ErrnoError("Could not read", path, errno);
  }
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) {
      first = c;
      return true;
    }
    if (n == 0) return false;  // the end at once: nobody has the other end open
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    if (errno != EINTR) return ErrnoError("Could not read", path, errno);
  }
}

// A file opened by OpenWithoutWaiting.
struct OpenedFile {
  int fd = -1;
  std::optional<char> first;  // a pipe's first byte, already read
};

// Opens `path` with `flags` without ever waiting in open() itself, where a pipe (a FIFO) would
// wait until a program opened its other end. A file, a device, and a pipe a program writes into
// are then read as usual, each read waiting for its bytes; a folder is refused, and so is a pipe
// for update or one that nothing writes into.
Result<OpenedFile> OpenWithoutWaiting(const std::string& path, int flags) {
  OpenedFile opened;
  opened.fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (opened.fd < 0) return ErrnoError("Could not open", path, errno);
  auto refuse = [&](Status why) {
    ::close(opened.fd);
    return why;
  };
  struct stat st {};
  if (::fstat(opened.fd, &st) != 0) return refuse(ErrnoError("Could not open", path, errno));
  if (S_ISDIR(st.st_mode)) {
    return refuse(Status::Error(DisplayName(path) + " is a folder, not a file"));
  }
  if (S_ISFIFO(st.st_mode)) {
    if ((flags & O_ACCMODE) != O_RDONLY) {
      return refuse(Status::Error(DisplayName(path) + " is a pipe (FIFO), not a file"));
    }
    auto writer = PipeHasWriter(opened.fd, path, opened.first);
    if (!writer) return refuse(writer.status());
    if (!*writer) {
      return refuse(Status::Error(DisplayName(path) +
                                  " is a pipe (FIFO), not a file, and no program writes into it"));
    }
  }
  const int status_flags = ::fcntl(opened.fd, F_GETFL);
  if (status_flags < 0 || ::fcntl(opened.fd, F_SETFL, status_flags & ~O_NONBLOCK) != 0) {
    return refuse(ErrnoError("Could not open", path, errno));
  }
  return opened;
}

// A flock() lock: it belongs to the open file, so two opens of one file, in one program or two,
// exclude each other, and it goes when the descriptor is closed or the program dies.
class PosixLock final : public FileLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { ::close(fd_); }
  PosixLock(const PosixLock&) = delete;
  PosixLock& operator=(const PosixLock&) = delete;

 private:
  int fd_;
};

// How long a lock held by another is waited for between two tries.
constexpr std::chrono::milliseconds kLockRetry{10};

class PosixFileSystem final : public FileSystem {
 public:
  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& path) override {
    VARNELLE_ASSIGN_OR_RETURN(const OpenedFile opened, OpenWithoutWaiting(path, O_RDONLY));
    return std::unique_ptr<ReadableFile>(new PosixReadable(opened.fd, path, opened.first));
  }
  Result<std::unique_ptr<WritableFile>> CreateNew(const std::string& path) override {
    // O_EXCL makes the name new: an existing file, or a link planted under the name, is never
    // opened. The user's umask decides the permissions, as for any file a program creates.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return ErrnoError("Could not create", path, errno);
    return std::unique_ptr<WritableFile>(new PosixWritable(fd, path));
  }
  Result<std::unique_ptr<UpdatableFile>> OpenForUpdate(const std::string& path) override {
    VARNELLE_ASSIGN_OR_RETURN(const OpenedFile opened, OpenWithoutWaiting(path, O_RDWR));
    return std::unique_ptr<UpdatableFile>(new PosixUpdatable(opened.fd, path));
  }
  Status Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) {
      return Status::Error("Could not rename " + DisplayName(from) + " to " + DisplayName(to) +
                           ": " + std::strerror(errno));
    }
    return Status::Ok();
  }
  Status Link(const std::string& from, const std::string& to) override {
    if (::link(from.c_str(), to.c_str()) != 0) {
      return Status::Error("Could not link " + DisplayName(from) + " to " + DisplayName(to) + ": " +
                           std::strerror(errno));
    }
    return Status::Ok();
  }
  Status Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return ErrnoError("Could not delete", path, errno);
    return Status::Ok();
  }
  Status RemoveFolder(const std::string& path) override {
    struct stat st {};
    // A link to a folder is only a name, removed as one (rmdir refuses it).
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return Remove(path);
    if (::rmdir(path.c_str()) != 0) return ErrnoError("Could not delete the folder", path, errno);
    return Status::Ok();
  }
  Status CreateFolder(const std::string& path) override {
    if (::mkdir(path.c_str(), 0755) != 0)
      return ErrnoError("Could not create the folder", path, errno);
    return Status::Ok();
  }
  Status SyncFolder(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoError("Could not open the folder", path, errno);
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; that is no reason to fail a save.
    if (rc != 0 && err != EINVAL && err != ENOTSUP) return ErrnoError("Could not write", path, err);
    return Status::Ok();
  }
  // Several files flushed at a time: the file system commits the flushes waiting together in
  // one journal commit, where one after another each would wait for its own (a mod of 500 items:
  // 5 s one after another on a loaded virtual disk, 0.15 s eight at a time).
  Status SyncFiles(const std::vector<std::string>& paths) override {
    constexpr size_t kAtOnce = 8;
    std::vector<Status> results(paths.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i = next++; i < paths.size(); i = next++) {
        Descriptor file(::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC), paths[i]);
        if (file.fd() < 0) {
          results[i] = ErrnoError("Could not open", paths[i], errno);
          continue;
        }
        results[i] = file.Sync();
        if (results[i].ok()) results[i] = file.Close();
      }
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < std::min(kAtOnce, paths.size()); ++t) {
      try {
        helpers.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the others do the work
      }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    for (const Status& result : results) {
      if (!result.ok()) return result;
    }
    return Status::Ok();
  }
  bool Exists(const std::string& path) override {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
  }
  bool IsFolder(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  bool IsPlainFile(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  bool IsWritable(const std::string& path) override {
    // The write bits count even for an administrator, whom access() would let through: a file
    // or folder the user marked read-only is left alone.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
  }
  Result<uint64_t> FileSize(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return ErrnoError("Could not open", path, errno);
    return static_cast<uint64_t>(st.st_size);
  }
  Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override {
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) return ErrnoError("Could not read the folder", path, errno);
    std::vector<FolderEntry> entries;
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      FolderEntry entry;
      entry.name = name;
      entry.is_hidden = name[0] == '.';
      // The folder says what most entries are; only a link (which may lead to a folder) or a file
      // system that does not say needs a look at the entry itself.
      if (e->d_type == DT_DIR || e->d_type == DT_REG) {
        entry.is_folder = e->d_type == DT_DIR;
      } else {
        std::string full = (path.empty() ? std::string() : path + "/") + name;
        struct stat st {};
        entry.is_folder = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
  }
  Result<std::string> ResolveLinks(const std::string& path) override {
    std::string current = path;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
      VARNELLE_ASSIGN_OR_RETURN(std::string next, ReadLink(current));
      if (next == current) return current;
      current = std::move(next);
    }
    return Status::Error("Could not open " + DisplayName(path) + ": " + std::strerror(ELOOP));
  }
  Result<std::string> ReadLink(const std::string& path) override {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return ErrnoError("Could not open", path, errno);
    if (!S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return ErrnoError("Could not follow the link", path, errno);
    target.resize(static_cast<size_t>(n));
    return target.starts_with('/') ? target : JoinPath(FolderOf(path), target);
  }
  Status CopyAccess(const std::string& from, const std::string& to) override {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) return ErrnoError("Could not open", from, errno);
    // Owner and group as far as the user may give them: anyone may keep a group of their own,
    // only an administrator may give a file to another user. What cannot be given stays the
    // user's, as when any program writes a file.
    if (::chown(to.c_str(), st.st_uid, st.st_gid) != 0 &&
        ::chown(to.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0 && errno != EPERM) {
      return ErrnoError("Could not change", to, errno);
    }
    if (::chmod(to.c_str(), st.st_mode & 07777) != 0)
      return ErrnoError("Could not change", to, errno);
    return Status::Ok();
  }
  Result<FileStamp> Stamp(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return ErrnoError("Could not open", path, errno);
    FileStamp stamp;
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.file = static_cast<uint64_t>(st.st_ino);
#ifdef __APPLE__
    const timespec& modified = st.st_mtimespec;
#else
    const timespec& modified = st.st_mtim;
#endif
    stamp.modified = static_cast<int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
    return stamp;
  }
  Result<std::unique_ptr<FileLock>> Lock(const std::string& path,
                                         std::chrono::milliseconds wait) override {
    // Read-only is enough for flock() on a local disk; a network file system (NFS emulates
    // flock() with byte-range locks) needs the file open for writing to lock it exclusively, so
    // that is tried when the first way is refused. Nothing is ever written through it, nor
    // read: it is opened without waiting, which a pipe (FIFO) would do for a program to write.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ErrnoError("Could not open", path, errno);
    const auto until = std::chrono::steady_clock::now() + wait;
    bool writable_tried = false;
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::unique_ptr<FileLock>(new PosixLock(fd));
      const int err = errno;
      if (err == EINTR) continue;
      if (err == EBADF && !writable_tried && !IsFolderFd(fd)) {
        writable_tried = true;
        const int writable = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (writable >= 0) {
          ::close(fd);
          fd = writable;
          continue;
        }
      }
      if (err != EWOULDBLOCK) {
        ::close(fd);
        return ErrnoError("Could not lock", path, err);
      }
      if (std::chrono::steady_clock::now() >= until) {
        ::close(fd);
        return std::unique_ptr<FileLock>();
      }
      std::this_thread::sleep_for(kLockRetry);
    }
  }

 private:
  static bool IsFolderFd(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace varnelle
