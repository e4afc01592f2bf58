// The file-system seam. Every operation that reads or changes the user's files goes through a
// FileSystem, so that tests can make any single step fail, or cut the power after any step, and
// check that nothing was lost.
//
// Paths are the system's own: '/'-separated UTF-8 bytes on POSIX systems; on Windows UTF-8 bytes
// with '\' or '/' separators, turned into the system's wide characters at the seam.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace varnelle {

// Large copies go through one buffer of this size, so that they need the same small amount of
// memory whatever the size of the file.
inline constexpr size_t kCopyBlock = 65535;

// A file opened for reading.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Fills `out` from `offset`; a file too short to fill it is an error.
  virtual Status ReadAt(uint64_t offset, std::span<char> out) = 0;
  // Reads the next bytes in order, from where the previous ReadNext ended (the file's start at
  // first), into the start of `out`, and says how many; 0 only at the end. ReadAt does not move
  // where ReadNext goes on. It reads a pipe or a terminal too, whose size is not known until its
  // end (Size gives 0 for one), so a whole file is read with it.
  virtual Result<size_t> ReadNext(std::span<char> out) = 0;
  virtual Result<uint64_t> Size() = 0;
};

// A new file being written from its start.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual Status Append(std::string_view data) = 0;
  // Appends bytes [from, from + count) of `in`. A file system may copy them without passing them
  // through the program (and share the blocks, where it can); by default they go through one
  // buffer of kCopyBlock bytes, block by block.
  virtual Status AppendFrom(ReadableFile& in, uint64_t from, uint64_t count);
  // Forces what was written to the disk. Until then a power cut may lose any of it.
  virtual Status Sync() = 0;
  virtual Status Close() = 0;
};

// An existing file changed in place.
class UpdatableFile {
 public:
  virtual ~UpdatableFile() = default;
  virtual Status ReadAt(uint64_t offset, std::span<char> out) = 0;
  virtual Status WriteAt(uint64_t offset, std::string_view data) = 0;
  virtual Result<uint64_t> Size() = 0;
  virtual Status Sync() = 0;
  virtual Status Close() = 0;
};

struct FolderEntry {
  std::string name;
  bool is_folder = false;
  bool is_hidden = false;
};

// An exclusive lock, held until the object goes.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// What tells a file from another file and from itself before a change. A file system that
// cannot tell a part leaves it 0, so that it always compares equal.
struct FileStamp {
  uint64_t size = 0;
  uint64_t device = 0;    // the disk or volume the file is on
  uint64_t file = 0;      // the file's number on it
  int64_t modified = 0;   // when its bytes last changed, in the system's own units
  bool operator==(const FileStamp&) const = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading, following links. The open itself never waits: a pipe
  // (FIFO) is read when a program writes into it (waiting a moment for one that is starting),
  // and is an error when none does; a folder is an error.
  virtual Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& path) = 0;
  // Creates a new, empty file. Fails when anything already has the name, a link included, so a
  // file made here is always a fresh one and never a way into another file.
  virtual Result<std::unique_ptr<WritableFile>> CreateNew(const std::string& path) = 0;
  // Opens an existing file for reading and writing in place; a folder or a pipe is an error.
  virtual Result<std::unique_ptr<UpdatableFile>> OpenForUpdate(const std::string& path) = 0;

  // Gives the file `from` the name `to`, replacing whatever had that name in one step. The names
  // themselves are renamed: a link at either name is moved or replaced, never followed. Until the
  // folder is synced a power cut may undo it.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // A second name `to` for the file `from`; fails where the file system has no hard links.
  virtual Status Link(const std::string& from, const std::string& to) = 0;
  // Removes the name; a link goes, never the file it leads to.
  virtual Status Remove(const std::string& path) = 0;
  virtual Status CreateFolder(const std::string& path) = 0;
  // Removes the empty folder `path`; a link to a folder goes as a name, never what it leads to.
  // A file system that cannot remove folders says so.
  virtual Status RemoveFolder(const std::string& path) {
    return Status::Error("Could not delete the folder " + path + ": not possible here");
  }
  // Makes the renames, links, removals and new files of the folder durable.
  virtual Status SyncFolder(const std::string& path) = 0;
  // Forces the bytes of the files at `paths`, written and closed already, to the disk, as each
  // one's Sync would. A system may flush several at a time, which lets the file system commit
  // them together where one after another each waits for a commit of its own; by default they
  // are opened and flushed one after another. An error names a file that could not be flushed.
  virtual Status SyncFiles(const std::vector<std::string>& paths);

  // Whether anything has the name (a link counts, even one that leads nowhere).
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsFolder(const std::string& path) = 0;
  // Whether `path` leads, links followed, to a file of bytes kept on a disk: not a folder, a pipe
  // (FIFO) or a device. For a library that opens a file itself, by name, and would wait for ever
  // on a pipe that no program writes into.
  virtual bool IsPlainFile(const std::string& path) { return Exists(path) && !IsFolder(path); }
  // Whether the user may write the file or folder (its read-only switch is off).
  virtual bool IsWritable(const std::string& path) = 0;
  virtual Result<uint64_t> FileSize(const std::string& path) = 0;
  // The folder's entries in no particular order.
  virtual Result<std::vector<FolderEntry>> ListFolder(const std::string& path) = 0;
  // Where the name really leads: the path of the file or folder a link points at, links followed
  // to the end; the path itself when it is no link. A link that leads nowhere is an error.
  virtual Result<std::string> ResolveLinks(const std::string& path) = 0;
  // Where the link `path` leads, one step only: its target, joined to the link's folder when it
  // is relative; the path itself when it is no link. Only the link is looked at, never what it
  // leads to, so that a caller can check each step before it is taken (the search for games never
  // steps into a network file system). A system that cannot read a link's target follows it to
  // the end instead.
  virtual Result<std::string> ReadLink(const std::string& path) { return ResolveLinks(path); }
  // Gives the file `to` the access rights of the file `from` (permission bits, and owner and
  // group where the user may set them), so a replacement is used as the file it replaces was.
  virtual Status CopyAccess(const std::string& from, const std::string& to) = 0;

  // The stamp of the file `path` leads to, links followed. By default only its size.
  virtual Result<FileStamp> Stamp(const std::string& path);

  // Takes an exclusive lock on the file or folder at `path`, the kind every program that takes
  // it through this method respects and nothing else notices: the file's bytes stay readable
  // and writable, and its contents are never changed. While another program (or another lock
  // object of this one) holds it, waits up to `wait` for it; a null lock when it is held still.
  // The lock goes with the object, and with the program when it dies.
  virtual Result<std::unique_ptr<FileLock>> Lock(const std::string& path,
                                                 std::chrono::milliseconds wait) = 0;
};

// The machine's real file system.
FileSystem& RealFileSystem();

}  // namespace varnelle
