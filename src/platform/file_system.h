// The file-system seam. Every operation that reads or changes the user's files goes through a
// FileSystem, so that tests can make any single step fail and check that nothing was lost.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace varnelle {

// A file opened for reading.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Fills `out` from `offset`; a file too short to fill it is an error.
  virtual Status ReadAt(uint64_t offset, std::span<char> out) = 0;
  virtual Result<uint64_t> Size() = 0;
};

// A new file being written from its start.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual Status Append(std::string_view data) = 0;
  // Forces what was written to the disk.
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

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& path) = 0;
  // Creates the file, or empties it when it exists.
  virtual Result<std::unique_ptr<WritableFile>> Create(const std::string& path) = 0;
  virtual Result<std::unique_ptr<UpdatableFile>> OpenForUpdate(const std::string& path) = 0;

  // Replaces `to` atomically when it exists.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // A second name for the same file; fails where the file system has no hard links.
  virtual Status Link(const std::string& from, const std::string& to) = 0;
  virtual Status Remove(const std::string& path) = 0;
  virtual Status CreateFolder(const std::string& path) = 0;
  // Makes renames, links and removals in the folder durable.
  virtual Status SyncFolder(const std::string& path) = 0;

  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsFolder(const std::string& path) = 0;
  // Whether the user may write the file (its read-only switch is off).
  virtual bool IsWritable(const std::string& path) = 0;
  virtual Result<uint64_t> FileSize(const std::string& path) = 0;
  // The folder's entries in no particular order.
  virtual Result<std::vector<FolderEntry>> ListFolder(const std::string& path) = 0;
  // Gives the new file the same permission bits as an existing one (best effort).
  virtual Status CopyPermissions(const std::string& from, const std::string& to) = 0;
};

// The machine's real file system.
FileSystem& RealFileSystem();

// Helpers built on the seam.

// The last component of a path, as a user knows the file ("Dialog.tlk").
std::string DisplayName(const std::string& path);
// The folder part of a path, without its final separator ("" for a bare name).
std::string FolderOf(const std::string& path);
// The folder to sync for a path: its folder, or "." for a bare name.
std::string FolderForSync(const std::string& path);
// Reads a whole small file.
Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path);

}  // namespace varnelle
