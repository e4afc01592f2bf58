// The file work every operation shares, built on the file-system seam: names and paths, names
// found whatever their letter case, whole small files, and files written or replaced whole so
// that a crash or a power cut never leaves one half-written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace varnelle {

// --- Paths ---

// A file's path in a folder. A folder that already ends in a separator (a root, or a game folder
// stored with its final separator) gets no second one; an empty folder is the working directory.
// On Windows the name is joined with the separator the folder already uses, '\' by default.
std::string JoinPath(const std::string& folder, const std::string& name);
// The last component of a path, as a user knows the file ("Dialog.tlk").
std::string DisplayName(const std::string& path);
// The folder part of a path, without its final separator ("" for a bare name).
std::string FolderOf(const std::string& path);
// The folder to sync for a path: its folder, or "." for a bare name.
std::string FolderForSync(const std::string& path);
// `path` without its final separators, so that two spellings of a folder compare equal; a root
// ("/", "C:\") keeps the one it needs.
std::string WithoutFinalSeparators(std::string_view path);
// `st` naming the file or folder at `path` as `shown` ("fr_FR/dialog.tlk", where several
// language folders each have a dialog.tlk) where the system's message names it by its last
// component ("Could not open dialog.tlk: Permission denied"), or else saying it first. Success
// stays success.
Status NamedAs(const Status& st, const std::string& path, const std::string& shown);
// Whether `path` is there and is not a folder.
bool IsFile(FileSystem& fs, const std::string& path);
// Whether `folder` ("" for the working directory) is a folder that files can be written into:
// an error saying it does not exist ("the folder FOLDER does not exist.") or is a file.
Status CheckFolderToWriteIn(FileSystem& fs, const std::string& folder);
// Whether Windows keeps `name` (a file name without its extension) for a device: CON, PRN, AUX,
// NUL, COM1 ... COM9, LPT1 ... LPT9, whatever their letter case. A file of such a name, whatever
// its extension, cannot be made there: the device opens instead.
bool IsWindowsDeviceName(std::string_view name);

// --- Letter case ---
// Game files are named by Windows programs that ignore letter case ("Dialog.tlk", "dialog.tlk",
// "OVERRIDE"). On a file system that tells case apart, a name must reach the file whatever
// spelling is on disk.

// Equal but for ASCII letter case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);
// The entries of `folder` that are `name` whatever their letter case, in byte order, whatever
// order the folder lists them in: of two spellings, the one with an upper-case letter where the
// other has its lower-case one comes first. A folder that cannot be listed is an error, so that a
// caller never guesses a second spelling of a file.
Result<std::vector<FolderEntry>> EntriesIgnoringCase(FileSystem& fs, const std::string& folder,
                                                     const std::string& name);
// The entry of `folder` that is `name` whatever its letter case: `name` itself when it exists,
// else the first of EntriesIgnoringCase; nullopt when there is none.
Result<std::optional<std::string>> FindNameIgnoringCase(FileSystem& fs, const std::string& folder,
                                                        const std::string& name);
// `path` with every component that exists on disk in another letter case spelled as on disk.
// Components that do not exist (yet) are kept as given, and so are those below a folder that
// cannot be listed.
std::string MatchCaseOnDisk(FileSystem& fs, const std::string& path);
// A game file's name: the game folder, kept with its final separator, immediately followed by
// the file's own name, spelled as on disk.
std::string GameFile(FileSystem& fs, const std::string& game_folder, const std::string& name);

// --- Links ---

// `path` as the system finds it: absolute, with every link on the way followed and every "." and
// ".." worked out. The part of it that does not exist (yet) is kept as written.
Result<std::string> RealPath(FileSystem& fs, const std::string& path);
// The first link on the way from `folder` down to `path` (a path inside `folder`, made by joining
// names to it) that leads out of `folder`, the link's own path; nullopt when every link on the
// way stays inside. A link that leads to another place inside the folder is no harm: the game
// reads the same file there.
Result<std::optional<std::string>> LinkLeadingOut(FileSystem& fs, const std::string& folder,
                                                  const std::string& path);

// --- Whole files ---

// Reads a whole small file, to its end: a pipe, a terminal or a file that grows while it is read
// gives all it holds, not the size the system gave when it was opened.
Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path);
// The same for a file that must not be larger than `max_size` bytes; the size checked is the
// open file's, the one read, and then what it gives. A larger file is an error: "NAME is too
// large for `what` (N bytes)", or "(more than N bytes)" for one found larger while read.
Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path, uint64_t max_size,
                                  std::string_view what);

// Writes the file's contents through the file being written.
using FileWriter = std::function<Status(WritableFile&)>;

// Makes `folder` when it is not there yet, and flushes the folder above it so that the new folder
// survives a power cut. A folder already there is left as it is.
Status MakeFolderDurably(FileSystem& fs, const std::string& folder);

// Writes a new file at `path` through `write` and forces it to the disk. A leftover of that name
// (an earlier interrupted run's) is removed first, never written through. On failure the new file
// is removed again.
Status WriteNewFile(FileSystem& fs, const std::string& path, const FileWriter& write);

// Replaces the file at `path` whole: writes the new contents under a temporary name beside it,
// forces them to the disk, renames them over `path` and forces the folder to the disk. The file
// at `path` is at every moment either the old file or the new one. A replaced file keeps its
// access rights; a name that is a link stays a link, and the file it leads to is replaced; a
// read-only file is refused. On failure the temporary file is removed and `path` is as it was.
Status ReplaceFileWhole(FileSystem& fs, const std::string& path, const FileWriter& write);
// The temporary name ReplaceFileWhole writes beside `path`.
std::string TemporaryNameFor(const std::string& path);

}  // namespace varnelle
