/*
 * Implements the file-system seam on POSIX calls. PosixFileSystem opens paths and wraps each
 * descriptor in a Descriptor, owned by a readable, writable or updatable object. Those objects
 * read and write through the ReadFully and WriteFully loops, and each errno becomes a Status
 * message that names the file by its DisplayName. RealFileSystem hands out one shared instance.
 * The '/'-splitting path helpers and ReadWholeFile, which sizes a file and then fills it with one
 * ReadAt, are built on top.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varnelle {
namespace {

// Joins the action, the last path component and the system's error text, so "Could not read" with
// "/games/a/save.dat" gives "Could not read save.dat: " followed by strerror's words.
Status ErrnoError(const std::string& what, const std::string& path, int err) {
  return Status::Error(what + " " + DisplayName(path) + ": " + std::strerror(err));
}

// Retries a read or write that the system interrupted or shortened.
Status ReadFully(int fd, uint64_t offset, std::span<char> out, const std::string& path) {
  // pread may return fewer bytes than asked for. `done` counts what has arrived, and offset + done
  // is where the next piece starts; the descriptor's own position is never moved.
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n =
        ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoError("Could not read", path, errno);
    }
    // A zero return is the end of the file before `out` was full. Treating it as an error keeps
    // the promise that a short file fails, and it also stops the loop.
    if (n == 0) return Status::Error(DisplayName(path) + " ends sooner than expected");
    done += static_cast<size_t>(n);
  }
  return Status::Ok();
}

// With a null `offset` the bytes go to the descriptor's current position (Append). Otherwise each
// piece goes to *offset + done (WriteAt), so a partial write resumes right after the bytes already
// written.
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
  // Takes ownership of `fd`; the destructor closes it unless Close already has.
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
    // Cleared before close, so the destructor never closes the number a second time, even when
    // close fails.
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
  PosixReadable(int fd, std::string path) : d_(fd, std::move(path)) {}
  Status ReadAt(uint64_t offset, std::span<char> out) override {
    return ReadFully(d_.fd(), offset, out, d_.path());
  }
  Result<uint64_t> Size() override { return SizeOf(d_.fd(), d_.path()); }

 private:
  Descriptor d_;
};

class PosixWritable final : public WritableFile {
 public:
  PosixWritable(int fd, std::string path) : d_(fd, std::move(path)) {}
  Status Append(std::string_view data) override {
    return WriteFully(d_.fd(), data.data(), data.size(), d_.path(), nullptr);
  }
  Status Sync() override { return d_.Sync(); }
  Status Close() override { return d_.Close(); }

 private:
  Descriptor d_;
};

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

class PosixFileSystem final : public FileSystem {
 public:
  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& path) override {
    // O_CLOEXEC keeps the descriptor out of any program started through exec.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ErrnoError("Could not open", path, errno);
    // A read-only open succeeds on a folder, so the folder is caught afterwards. No Descriptor
    // owns the fd yet, so it is closed by hand.
    if (IsFolderFd(fd)) {
      ::close(fd);
      return Status::Error(DisplayName(path) + " is a folder, not a file");
    }
    return std::unique_ptr<ReadableFile>(new PosixReadable(fd, path));
  }
  Result<std::unique_ptr<WritableFile>> Create(const std::string& path) override {
    // O_TRUNC empties a file that already has the name. Mode 0644 is further reduced by the
    // process umask.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoError("Could not create", path, errno);
    return std::unique_ptr<WritableFile>(new PosixWritable(fd, path));
  }
  Result<std::unique_ptr<UpdatableFile>> OpenForUpdate(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return ErrnoError("Could not open", path, errno);
    if (IsFolderFd(fd)) {
      ::close(fd);
      return Status::Error(DisplayName(path) + " is a folder, not a file");
    }
    return std::unique_ptr<UpdatableFile>(new PosixUpdatable(fd, path));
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
  Status CreateFolder(const std::string& path) override {
    if (::mkdir(path.c_str(), 0755) != 0)
      return ErrnoError("Could not create the folder", path, errno);
    return Status::Ok();
  }
  Status SyncFolder(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoError("Could not open the folder", path, errno);
    int rc = ::fsync(fd);
    // errno is saved before close, which could overwrite it.
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; that is no reason to fail a save.
    if (rc != 0 && err != EINVAL && err != ENOTSUP) return ErrnoError("Could not write", path, err);
    return Status::Ok();
  }
  bool Exists(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }
  bool IsFolder(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  bool IsWritable(const std::string& path) override {
    // The write bits count even for an administrator, whom access() would let through: a file
    // or folder the user marked read-only is left alone.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    // 0222 means any of the owner, group or other write bits. Both that test and access() must
    // pass.
    return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
  }
  Result<uint64_t> FileSize(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return ErrnoError("Could not open", path, errno);
    return static_cast<uint64_t>(st.st_size);
  }
  Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override {
    // An empty path lists the current folder.
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) return ErrnoError("Could not read the folder", path, errno);
    std::vector<FolderEntry> entries;
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      FolderEntry entry;
      entry.name = name;
      entry.is_hidden = name[0] == '.';
      // stat follows links, so a link to a folder counts as a folder. An entry stat cannot reach,
      // such as a dangling link, counts as a file.
      std::string full = (path.empty() ? std::string() : path + "/") + name;
      struct stat st {};
      entry.is_folder = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
  }
  Status CopyPermissions(const std::string& from, const std::string& to) override {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) return ErrnoError("Could not open", from, errno);
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits, and drops the file-type
    // bits that chmod does not take.
    if (::chmod(to.c_str(), st.st_mode & 07777) != 0)
      return ErrnoError("Could not change", to, errno);
    return Status::Ok();
  }

 private:
  static bool IsFolderFd(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  // A function-local static, made on the first call; every caller shares it.
  static PosixFileSystem fs;
  return fs;
}

std::string DisplayName(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // For "/a/b/c.txt" this gives "c.txt". For "/a/b/" the name is empty, so the whole path is shown
  // instead.
  return name.empty() ? path : name;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  // "x.txt" has no folder and gives "". "/x" gives "/" rather than an empty root, and "/a/b" gives
  // "/a".
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FolderForSync(const std::string& path) {
  std::string folder = FolderOf(path);
  // A bare name lies in the current folder, so "." is synced.
  return folder.empty() ? "." : folder;
}

Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path) {
  auto file = fs.OpenForReading(path);
  if (!file) return file.status();
  auto size = (*file)->Size();
  if (!size) return size.status();
  // The buffer is sized once from Size and then filled by a single ReadAt. A file that shrinks in
  // between fails as "ends sooner than expected".
  std::string bytes(*size, '\0');
  VARNELLE_RETURN_IF_ERROR((*file)->ReadAt(0, bytes));
  return bytes;
}

}  // namespace varnelle
