// The Windows file system behind the seam.
//
// Paths arrive as UTF-8 with '\' or '/' separators and are turned into the system's wide
// characters here, and only here. The system finds names whatever their letter case, so a game
// file spelled "DIALOG.TLK" by one program and "Dialog.tlk" by another is the same file.
//
// Every file is opened with all three sharing modes, so that, as on POSIX systems, a file that
// is open never keeps another step of a save from renaming or removing a name.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_toolkit.h"
#include "platform/win32_text.h"

namespace varnelle {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The largest piece one ReadFile or WriteFile call is given.
constexpr uint64_t kLargestPiece = 1u << 30;

// The system's sentence for an error code, without its final full stop, so that it reads as
// the end of a sentence of ours ("Could not open Dialog.tlk: Access is denied").
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n > 0 && text ? Utf8(text, n) : std::string();
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "system error " + std::to_string(error) : message;
}

// What the user reads when another program holds a file open in a way that keeps this one from
// using it: the game, most often, which keeps its tables and items open while it runs.
constexpr char kHeldOpen[] =
    "another program, perhaps the game, has it open. Close that program, then try again";

bool HeldOpenError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

Status SystemError(const std::string& what, const std::string& path, DWORD error) {
  return Status::Error(what + " " + DisplayName(path) + ": " +
                       (HeldOpenError(error) ? std::string(kHeldOpen) : SystemMessage(error)));
}

Status NotUtf8(const std::string& what, const std::string& path) {
  return Status::Error(what + " " + DisplayName(path) + ": the name is not valid UTF-8 text");
}

// Whether Windows takes the file name `name` for a device (CON, AUX, NUL, COM1 ...), whatever
// its extension and the spaces it drops from the end of the name: "AUX.ITM", "con", "Com1 .txt".
bool IsDeviceName(std::wstring_view name) {
  std::wstring_view stem = name.substr(0, name.find(L'.'));
  while (stem.ends_with(L' ')) stem.remove_suffix(1);
  std::string narrow;
  for (wchar_t c : stem) {
    if (c == 0 || c >= 0x80) return false;
    narrow += static_cast<char>(c);
  }
  return IsWindowsDeviceName(narrow);
}

// The last name of a wide path.
std::wstring_view LastName(std::wstring_view path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

// Paths this long or longer are given to the system in its long form (the folders' limit is
// MAX_PATH less room for a file name of 8.3 characters).
constexpr size_t kLongPath = MAX_PATH - 12;

// `path` as the system's wide characters. A path that the system's usual form cannot carry (one
// of kLongPath characters or more, or with a name Windows keeps for a device, such as an archive's
// AUX.ITM, which it would open as that device) is given in its long form: the full path after
// "\\?\" ("\\?\UNC\" on a network share), which reaches any length and takes every name as
// the name it is. The system leaves such a path as it is, so it is made whole here: '/' as '\',
// "." and ".." worked out, a relative path joined to the working directory. nullopt for a
// name that is not UTF-8.
std::optional<std::wstring> SystemPath(const std::string& path) {
  std::optional<std::wstring> wide = Wide(path);
  if (!wide || wide->empty()) return wide;
  std::wstring p = std::move(*wide);
  if (p.starts_with(L"\\\\?\\") || p.starts_with(L"\\\\.\\")) return p;
  std::replace(p.begin(), p.end(), L'/', L'\\');
  const bool unc = p.starts_with(L"\\\\");
  const bool drive = p.size() >= 2 && p[1] == L':' &&
                     ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z'));
  const bool absolute = unc || (drive && p.size() >= 3 && p[2] == L'\\');
  bool device = false;
  for (size_t start = 0; start <= p.size() && !device;) {
    size_t end = p.find(L'\\', start);
    if (end == std::wstring::npos) end = p.size();
    device = IsDeviceName(std::wstring_view(p).substr(start, end - start));
    start = end + 1;
  }
  const size_t relative_to = absolute ? 0 : GetCurrentDirectoryW(0, nullptr);
  if (!device && relative_to + p.size() < kLongPath) return p;

  // The root, and the names below it.
  std::wstring root;
  std::wstring rest;
  if (unc) {
    // \\server\share\names: the server and the share are the root.
    size_t share_end = p.find(L'\\', 2);
    if (share_end != std::wstring::npos) share_end = p.find(L'\\', share_end + 1);
    if (share_end == std::wstring::npos) share_end = p.size();
    root = L"\\\\?\\UNC\\" + p.substr(2, share_end - 2) + L"\\";
    rest = p.substr(std::min(share_end + 1, p.size()));
  } else {
    std::wstring full = p;
    if (!absolute) {
      // The working directory (or, for "C:NAME", that drive's), which the system keeps whole.
      std::wstring base(drive ? p.substr(0, 2) : L".");
      std::wstring folder(MAX_PATH, L'\0');
      DWORD n =
          GetFullPathNameW(base.c_str(), static_cast<DWORD>(folder.size()), folder.data(), nullptr);
      if (n >= folder.size()) {
        folder.resize(n);
        n = GetFullPathNameW(base.c_str(), static_cast<DWORD>(folder.size()), folder.data(),
                             nullptr);
      }
      if (n == 0 || n >= folder.size()) return p;  // let the system say what is wrong
      folder.resize(n);
      if (p.starts_with(L"\\")) {
        full = folder.substr(0, 2) + p;  // rooted on the working directory's drive
      } else {
        full = folder + (folder.ends_with(L'\\') ? L"" : L"\\") + p.substr(drive ? 2 : 0);
      }
    }
    root = L"\\\\?\\" + full.substr(0, 3);
    rest = full.substr(3);
  }
  std::vector<std::wstring> names;
  for (size_t start = 0; start <= rest.size();) {
    size_t end = rest.find(L'\\', start);
    if (end == std::wstring::npos) end = rest.size();
    std::wstring name = rest.substr(start, end - start);
    if (name == L"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != L".") {
      names.push_back(std::move(name));
    }
    start = end + 1;
  }
  std::wstring out = root;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? L"\\" : L"") + names[i];
  return out;
}

// The same for a name to be made: a name Windows keeps for a device is refused, since no program
// that opens the file by its name (the game, Explorer) could reach it.
Result<std::wstring> NewName(const std::string& what, const std::string& path) {
  auto system = SystemPath(path);
  if (!system) return NotUtf8(what, path);
  const std::wstring_view name = LastName(*system);
  if (IsDeviceName(name)) {
    const std::wstring_view stem = name.substr(0, name.find(L'.'));
    return Status::Error(what + " " + DisplayName(path) + ": Windows keeps the name " +
                         Utf8(stem.data(), stem.size()) +
                         " for a device, so no program could open such a file");
  }
  return *system;
}

// Whether another program has the file at `path` open without sharing its deletion, which keeps
// it from being replaced or removed.
bool HeldOpenByAnother(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// The file or folder's attributes, links followed to what they lead to; nullopt when there is
// nothing there.
std::optional<DWORD> AttributesFollowingLinks(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return attributes;
  HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return info.dwFileAttributes;
}

// Whether the name is a symbolic link or a junction. Other reparse points (a file kept in the
// cloud until it is read, a deduplicated file) are files in their own right.
bool IsLink(const std::wstring& path, DWORD attributes) {
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  WIN32_FIND_DATAW found{};
  HANDLE find =
      FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return true;  // let the caller's open say what is wrong
  FindClose(find);
  // For a reparse point the search gives its tag in dwReserved0.
  return found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
         found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT;
}

// An open handle and the name to report it by; closes itself if nobody did.
class Handle {
 public:
  Handle(HANDLE h, std::string path) : h_(h), path_(std::move(path)) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  const std::string& path() const { return path_; }

  Status ReadAt(uint64_t offset, std::span<char> out) {
    size_t done = 0;
    while (done < out.size()) {
      const auto piece = static_cast<DWORD>(std::min<uint64_t>(out.size() - done, kLargestPiece));
      OVERLAPPED at = AtOffset(offset + done);
      DWORD n = 0;
      if (!ReadFile(h_, out.data() + done, piece, &n, &at)) {
        const DWORD error = GetLastError();
        if (error != ERROR_HANDLE_EOF) return SystemError("Could not read", path_, error);
        n = 0;
      }
      if (n == 0) return Status::Error(DisplayName(path_) + " ends sooner than expected");
      done += n;
    }
    return Status::Ok();
  }

  // Up to out.size() bytes: in a file on disk from `offset` (a read at an offset moves the
  // handle's own position, so a file keeps its reader's), from a pipe or a console what comes
  // next; 0 at the end.
  Result<size_t> ReadNext(uint64_t offset, std::span<char> out) {
    const bool on_disk = GetFileType(h_) == FILE_TYPE_DISK;
    const auto piece = static_cast<DWORD>(std::min<uint64_t>(out.size(), kLargestPiece));
    OVERLAPPED at = AtOffset(offset);
    DWORD n = 0;
    if (!ReadFile(h_, out.data(), piece, &n, on_disk ? &at : nullptr)) {
      const DWORD error = GetLastError();
      // The writing end of a pipe closed: its end, as for a file.
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return size_t{0};
      return SystemError("Could not read", path_, error);
    }
    return static_cast<size_t>(n);
  }

  // Writes at `offset`, or at the end of what was written so far when there is none.
  Status Write(std::string_view data, std::optional<uint64_t> offset) {
    size_t done = 0;
    while (done < data.size()) {
      const auto piece = static_cast<DWORD>(std::min<uint64_t>(data.size() - done, kLargestPiece));
      OVERLAPPED at = offset ? AtOffset(*offset + done) : OVERLAPPED{};
      DWORD n = 0;
      if (!WriteFile(h_, data.data() + done, piece, &n, offset ? &at : nullptr)) {
        return SystemError("Could not write", path_, GetLastError());
      }
      done += n;
    }
    return Status::Ok();
  }

  Result<uint64_t> Size() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h_, &size)) {
      return SystemError("Could not read the size of", path_, GetLastError());
    }
    return static_cast<uint64_t>(size.QuadPart);
  }

  Status Sync() {
    if (!FlushFileBuffers(h_)) return SystemError("Could not write", path_, GetLastError());
    return Status::Ok();
  }

  Status Close() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) return SystemError("Could not write", path_, GetLastError());
    return Status::Ok();
  }

 private:
  static OVERLAPPED AtOffset(uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
  }

  HANDLE h_;
  std::string path_;
};

class Win32Readable final : public ReadableFile {
 public:
  Win32Readable(HANDLE h, std::string path) : h_(h, std::move(path)) {}
  Status ReadAt(uint64_t offset, std::span<char> out) override { return h_.ReadAt(offset, out); }
  Result<size_t> ReadNext(std::span<char> out) override {
    VARNELLE_ASSIGN_OR_RETURN(const size_t n, h_.ReadNext(next_, out));
    next_ += n;
    return n;
  }
  Result<uint64_t> Size() override { return h_.Size(); }

 private:
  Handle h_;
  uint64_t next_ = 0;  // where ReadNext goes on in a file on disk
};

class Win32Writable final : public WritableFile {
 public:
  Win32Writable(HANDLE h, std::string path) : h_(h, std::move(path)) {}
  Status Append(std::string_view data) override { return h_.Write(data, std::nullopt); }
  Status Sync() override { return h_.Sync(); }
  Status Close() override { return h_.Close(); }

 private:
  Handle h_;
};

class Win32Updatable final : public UpdatableFile {
 public:
  Win32Updatable(HANDLE h, std::string path) : h_(h, std::move(path)) {}
  Status ReadAt(uint64_t offset, std::span<char> out) override { return h_.ReadAt(offset, out); }
  Status WriteAt(uint64_t offset, std::string_view data) override { return h_.Write(data, offset); }
  Result<uint64_t> Size() override { return h_.Size(); }
  Status Sync() override { return h_.Sync(); }
  Status Close() override { return h_.Close(); }

 private:
  Handle h_;
};

// Attribute switches a replacement keeps from the file it replaces. The others (compressed,
// encrypted, sparse and the like) belong to how the file is stored, not to how it is used.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Byte-range locks are mandatory on Windows: a locked range cannot be read by anyone else, the
// game included. The range locked lies far beyond the end of any file, where nobody reads.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
// How long a lock held by another is waited for between two tries.
constexpr std::chrono::milliseconds kLockRetry{10};

class Win32Lock final : public FileLock {
 public:
  // `locked` is false for a folder the system cannot lock: the handle is held, nothing more.
  Win32Lock(HANDLE h, bool locked) : h_(h), locked_(locked) {}
  ~Win32Lock() override {
    if (locked_) {
      OVERLAPPED at{};
      at.OffsetHigh = kLockOffsetHigh;
      UnlockFileEx(h_, 0, 1, 0, &at);
    }
    CloseHandle(h_);
  }
  Win32Lock(const Win32Lock&) = delete;
  Win32Lock& operator=(const Win32Lock&) = delete;

 private:
  HANDLE h_;
  bool locked_;
};

class Win32FileSystem final : public FileSystem {
 public:
  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string& path) override {
    VARNELLE_ASSIGN_OR_RETURN(HANDLE h, OpenExisting(path, GENERIC_READ));
    return std::unique_ptr<ReadableFile>(new Win32Readable(h, path));
  }

  Result<std::unique_ptr<WritableFile>> CreateNew(const std::string& path) override {
    VARNELLE_ASSIGN_OR_RETURN(const std::wstring wide_name, NewName("Could not create", path));
    const std::wstring* wide = &wide_name;
    // CREATE_NEW makes the name new: an existing file, or a link planted under the name, is
    // never opened.
    HANDLE h = CreateFileW(wide->c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return SystemError("Could not create", path, GetLastError());
    return std::unique_ptr<WritableFile>(new Win32Writable(h, path));
  }

  Result<std::unique_ptr<UpdatableFile>> OpenForUpdate(const std::string& path) override {
    VARNELLE_ASSIGN_OR_RETURN(HANDLE h, OpenExisting(path, GENERIC_READ | GENERIC_WRITE));
    return std::unique_ptr<UpdatableFile>(new Win32Updatable(h, path));
  }

  Status Rename(const std::string& from, const std::string& to) override {
    const auto wide_from = SystemPath(from);
    auto wide_to = NewName("Could not rename " + DisplayName(from) + " to", to);
    if (!wide_to) return wide_to.status();
    auto failed = [&](DWORD error) {
      // The game keeps its files open while it runs, and a file open without its deletion
      // shared cannot be replaced; the system says only "access is denied".
      if (HeldOpenError(error) || (error == ERROR_ACCESS_DENIED && HeldOpenByAnother(*wide_to))) {
        return Status::Error("Could not replace " + DisplayName(to) + ": " + kHeldOpen);
      }
      if (error == ERROR_ACCESS_DENIED && wide_from && HeldOpenByAnother(*wide_from)) {
        return Status::Error("Could not rename " + DisplayName(from) + ": " + kHeldOpen);
      }
      return Status::Error("Could not rename " + DisplayName(from) + " to " + DisplayName(to) +
                           ": " + SystemMessage(error));
    };
    if (!wide_from) return failed(ERROR_NO_UNICODE_TRANSLATION);
    // One step that replaces the old file, and that returns only once the change of names is
    // on the disk.
    constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(wide_from->c_str(), wide_to->c_str(), kFlags)) return Status::Ok();
    DWORD error = GetLastError();
    // Windows will not replace a file whose read-only switch is on, where a POSIX system would.
    // The replacement carries the switch itself when it should keep it (CopyAccess), so the
    // old file's switch is turned off for the rename, and back on when the rename fails.
    const DWORD target = GetFileAttributesW(wide_to->c_str());
    if (error != ERROR_ACCESS_DENIED || target == INVALID_FILE_ATTRIBUTES ||
        (target & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) !=
            FILE_ATTRIBUTE_READONLY ||
        !SetFileAttributesW(wide_to->c_str(), target & ~FILE_ATTRIBUTE_READONLY)) {
      return failed(error);
    }
    if (MoveFileExW(wide_from->c_str(), wide_to->c_str(), kFlags)) return Status::Ok();
    error = GetLastError();
    SetFileAttributesW(wide_to->c_str(), target);
    return failed(error);
  }

  Status Link(const std::string& from, const std::string& to) override {
    const auto wide_from = SystemPath(from);
    auto wide_to = NewName("Could not link " + DisplayName(from) + " to", to);
    if (!wide_to) return wide_to.status();
    // FAT drives and most network drives have no hard links; the call fails and the caller
    // copies instead.
    if (!wide_from || !CreateHardLinkW(wide_to->c_str(), wide_from->c_str(), nullptr)) {
      const DWORD error = wide_from ? GetLastError() : ERROR_NO_UNICODE_TRANSLATION;
      return Status::Error("Could not link " + DisplayName(from) + " to " + DisplayName(to) + ": " +
                           SystemMessage(error));
    }
    return Status::Ok();
  }

  Status Remove(const std::string& path) override {
    const auto wide = SystemPath(path);
    if (!wide) return NotUtf8("Could not delete", path);
    if (DeleteFileW(wide->c_str())) return Status::Ok();
    const DWORD error = GetLastError();
    // A POSIX system removes a name whatever the file's own permissions; Windows first wants
    // the read-only switch off. A name this program left behind (a temporary file that had
    // taken over the read-only switch of the file it was to replace) must go all the same.
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) ==
            FILE_ATTRIBUTE_READONLY &&
        SetFileAttributesW(wide->c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
      if (DeleteFileW(wide->c_str())) return Status::Ok();
      const DWORD second = GetLastError();
      SetFileAttributesW(wide->c_str(), attributes);
      return SystemError("Could not delete", path, second);
    }
    if (error == ERROR_ACCESS_DENIED && HeldOpenByAnother(*wide)) {
      return SystemError("Could not delete", path, ERROR_SHARING_VIOLATION);
    }
    return SystemError("Could not delete", path, error);
  }

  Status RemoveFolder(const std::string& path) override {
    const auto wide = SystemPath(path);
    if (!wide) return NotUtf8("Could not delete the folder", path);
    // A junction or a link to a folder goes as a name; what it leads to stays.
    if (!RemoveDirectoryW(wide->c_str())) {
      return SystemError("Could not delete the folder", path, GetLastError());
    }
    return Status::Ok();
  }

  Status CreateFolder(const std::string& path) override {
    VARNELLE_ASSIGN_OR_RETURN(const std::wstring wide_name,
                              NewName("Could not create the folder", path));
    const std::wstring* wide = &wide_name;
    if (!CreateDirectoryW(wide->c_str(), nullptr)) {
      return SystemError("Could not create the folder", path, GetLastError());
    }
    return Status::Ok();
  }

  Status SyncFolder(const std::string& path) override {
    // Windows has no way to force a folder's entries to the disk the POSIX way. NTFS logs every
    // change of names in its journal, and each rename here returns only once the change is on
    // the disk (MOVEFILE_WRITE_THROUGH), so the folder needs no flush of its own. A folder is
    // still flushed where the system allows it; where it refuses (no write access to the folder
    // handle, another program holding the folder, a file system that cannot flush folders),
    // that is no reason to fail a save.
    const auto wide = SystemPath(path);
    if (!wide) return NotUtf8("Could not open the folder", path);
    HANDLE h = CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (IsFolder(path)) return Status::Ok();
      return SystemError("Could not open the folder", path, error);
    }
    const bool flushed = FlushFileBuffers(h);
    const DWORD error = flushed ? ERROR_SUCCESS : GetLastError();
    CloseHandle(h);
    if (flushed || error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION ||
        error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER) {
      return Status::Ok();
    }
    return SystemError("Could not write", path, error);
  }

  bool Exists(const std::string& path) override {
    const auto wide = SystemPath(path);
    return wide && !wide->empty() && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  bool IsFolder(const std::string& path) override {
    const auto wide = SystemPath(path);
    if (!wide || wide->empty()) return false;
    const auto attributes = AttributesFollowingLinks(*wide);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  bool IsWritable(const std::string& path) override {
    // The read-only switch counts for folders too: a game folder the user marked read-only is
    // left alone, although Windows itself would still let files be added to it.
    const auto wide = SystemPath(path);
    if (!wide || wide->empty()) return false;
    const auto attributes = AttributesFollowingLinks(*wide);
    return attributes && !(*attributes & FILE_ATTRIBUTE_READONLY);
  }

  Result<uint64_t> FileSize(const std::string& path) override {
    const auto wide = SystemPath(path);
    if (!wide) return NotUtf8("Could not open", path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) {
      return SystemError("Could not open", path, GetLastError());
    }
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

  Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override {
    const std::string folder = path.empty() ? "." : path;
    const char last = folder.back();
    const auto pattern = SystemPath(folder + (last == '\\' || last == '/' ? "*" : "\\*"));
    if (!pattern) return NotUtf8("Could not read the folder", path);
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
    std::vector<FolderEntry> entries;
    if (find == INVALID_HANDLE_VALUE) {
      // The root of an empty drive has no "." and ".." to find.
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND && IsFolder(folder)) return entries;
      return SystemError("Could not read the folder", path, error);
    }
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      FolderEntry entry;
      entry.name = Utf8(name.data(), name.size());
      entry.is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      entry.is_hidden =
          (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
      entries.push_back(std::move(entry));
    } while (FindNextFileW(find, &found));
    const DWORD error = GetLastError();
    FindClose(find);
    if (error != ERROR_NO_MORE_FILES) return SystemError("Could not read the folder", path, error);
    return entries;
  }

  Result<std::string> ResolveLinks(const std::string& path) override {
    const auto wide = SystemPath(path);
    if (!wide) return NotUtf8("Could not open", path);
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return SystemError("Could not open", path, GetLastError());
    }
    if (!IsLink(*wide, attributes)) return path;
    // A symbolic link or junction: the system follows it to the end when the name is opened,
    // and says where the handle it gives leads.
    HANDLE h = CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return SystemError("Could not open", path, GetLastError());
    std::wstring target(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, target.data(), static_cast<DWORD>(target.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= target.size()) {
      target.resize(n + 1);
      n = GetFinalPathNameByHandleW(h, target.data(), static_cast<DWORD>(target.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (n == 0 || n >= target.size()) return SystemError("Could not follow the link", path, error);
    target.resize(n);
    // The answer is in the system's long form: "\\?\C:\Games\BG", "\\?\UNC\server\share".
    if (target.starts_with(L"\\\\?\\UNC\\")) {
      target = L"\\\\" + target.substr(8);
    } else if (target.starts_with(L"\\\\?\\")) {
      target = target.substr(4);
    }
    return Utf8(target.data(), target.size());
  }

  Status CopyAccess(const std::string& from, const std::string& to) override {
    const auto wide_from = SystemPath(from);
    if (!wide_from) return NotUtf8("Could not open", from);
    const auto wide_to = SystemPath(to);
    if (!wide_to) return NotUtf8("Could not change", to);
    const DWORD source = GetFileAttributesW(wide_from->c_str());
    if (source == INVALID_FILE_ATTRIBUTES) {
      return SystemError("Could not open", from, GetLastError());
    }
    const DWORD target = GetFileAttributesW(wide_to->c_str());
    if (target == INVALID_FILE_ATTRIBUTES) {
      return SystemError("Could not change", to, GetLastError());
    }
    // Who may use the file is left as it is: the new file took the access rules its folder
    // passes down, as the old one did when it was made.
    DWORD wanted = (target & ~kKeptAttributes) | (source & kKeptAttributes);
    if (wanted == target) return Status::Ok();
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileAttributesW(wide_to->c_str(), wanted)) {
      return SystemError("Could not change", to, GetLastError());
    }
    return Status::Ok();
  }
  Result<FileStamp> Stamp(const std::string& path) override {
    const auto wide = SystemPath(path);
    if (!wide) return NotUtf8("Could not open", path);
    HANDLE h = CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return SystemError("Could not open", path, GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (!ok) return SystemError("Could not open", path, error);
    FileStamp stamp;
    stamp.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.modified = static_cast<int64_t>(
        (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime);
    return stamp;
  }

  Result<std::unique_ptr<FileLock>> Lock(const std::string& path,
                                         std::chrono::milliseconds wait) override {
    const auto wide = SystemPath(path);
    if (!wide) return NotUtf8("Could not lock", path);
    // Read access is enough to lock; nothing is written through the handle.
    HANDLE h = CreateFileW(wide->c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return SystemError("Could not lock", path, GetLastError());
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      OVERLAPPED at{};
      at.OffsetHigh = kLockOffsetHigh;
      if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        return std::unique_ptr<FileLock>(new Win32Lock(h, true));
      }
      const DWORD error = GetLastError();
      if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
        // A folder has no bytes to lock on most file systems: the best there is, is none.
        if (IsFolder(path)) return std::unique_ptr<FileLock>(new Win32Lock(h, false));
        CloseHandle(h);
        return SystemError("Could not lock", path, error);
      }
      if (std::chrono::steady_clock::now() >= until) {
        CloseHandle(h);
        return std::unique_ptr<FileLock>();
      }
      std::this_thread::sleep_for(kLockRetry);
    }
  }

 private:
  // Opens an existing file, not a folder, with `access`.
  Result<HANDLE> OpenExisting(const std::string& path, DWORD access) {
    const auto wide = SystemPath(path);
    if (!wide) return NotUtf8("Could not open", path);
    HANDLE h = CreateFileW(wide->c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // A folder cannot be opened as a file; the system says only "access is denied".
      if (error == ERROR_ACCESS_DENIED && IsFolder(path)) {
        return Status::Error(DisplayName(path) + " is a folder, not a file");
      }
      return SystemError("Could not open", path, error);
    }
    return h;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static Win32FileSystem fs;
  return fs;
}

}  // namespace varnelle

#endif  // _WIN32
