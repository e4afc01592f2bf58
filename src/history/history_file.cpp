#include "history/history_file.h"

#include <array>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/file_toolkit.h"

#ifdef _WIN32
#include <cwchar>

#include "platform/win32_text.h"
#endif

namespace varnelle {
namespace {

constexpr char kHistoryFolderName[] = "history";
constexpr char kHistoryExtension[] = ".jsonl";
// How long an append waits for another program's append to the same history.
constexpr std::chrono::milliseconds kAppendLockWait{2000};
// Every line of a record starts so; a line that does not is no record.
constexpr std::string_view kRecordStart = "{\"item\":";

#ifdef _WIN32
std::string Variable(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? Utf8(value, std::wcslen(value)) : "";
}
#else
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
#endif

// The game folder as the history names it. Windows tells no letter case apart in a name, so
// there the folder is compared and hashed without it.
std::string GameKey(std::string_view game) {
  std::string key(game);
#ifdef _WIN32
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '/') c = '\\';
  }
#endif
  return key;
}

std::string HashName(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name(16, '0');
  for (size_t i = 16; i-- > 0; hash >>= 4) name[i] = kDigits[hash & 0xF];
  return name;
}

// Makes `folder` and every folder above it that is missing, each durably.
Status MakeFoldersDurably(FileSystem& fs, const std::string& folder) {
  std::vector<std::string> missing;
  for (std::string at = WithoutFinalSeparators(folder); !at.empty() && !fs.IsFolder(at);
       at = FolderOf(at)) {
    missing.push_back(at);
    if (FolderOf(at) == at) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    VARNELLE_RETURN_IF_ERROR(MakeFolderDurably(fs, *it));
  }
  return Status::Ok();
}

// Appends `line` to the file at `path` under the file's own lock, which other programs appending
// through this function wait for.
Status AppendUnderLock(FileSystem& fs, const std::string& path, const std::string& line) {
  VARNELLE_ASSIGN_OR_RETURN(const auto lock, fs.Lock(path, kAppendLockWait));
  if (!lock) return Status::Error("another program is writing it; try again");
  VARNELLE_ASSIGN_OR_RETURN(const auto file, fs.OpenForUpdate(path));
  VARNELLE_ASSIGN_OR_RETURN(const uint64_t size, file->Size());
  // The end of a line an earlier append could not finish ends here.
  std::string bytes = line;
  if (size > 0) {
    char last = '\n';
    VARNELLE_RETURN_IF_ERROR(file->ReadAt(size - 1, std::span<char>(&last, 1)));
    if (last != '\n') bytes.insert(bytes.begin(), '\n');
  }
  VARNELLE_RETURN_IF_ERROR(file->WriteAt(size, bytes));
  VARNELLE_RETURN_IF_ERROR(file->Sync());
  return file->Close();
}

Status AppendLine(FileSystem& fs, const std::string& path, const std::string& line) {
  const std::string folder = FolderOf(path);
  VARNELLE_RETURN_IF_ERROR(MakeFoldersDurably(fs, folder));
  // The first record makes the file, empty, so that there is a file to lock. Another program
  // may make it at the same moment: then it is there all the same.
  bool made = false;
  if (!fs.Exists(path)) {
    auto file = fs.CreateNew(path);
    if (file) {
      made = true;
      Status st = (*file)->Close();
      if (!st.ok()) {
        (void)fs.Remove(path);
        return st;
      }
    } else if (!fs.Exists(path)) {
      return file.status();
    }
  }
  Status st = AppendUnderLock(fs, path, line);
  // A new file's name survives a power cut once its folder is flushed.
  if (st.ok() && made) st = fs.SyncFolder(folder);
  if (!st.ok() && made) {
    auto size = fs.FileSize(path);
    if (size && *size == 0) (void)fs.Remove(path);
  }
  return st;
}

}  // namespace

std::string DataFolderFromEnvironment() {
#ifdef _WIN32
  const std::string local = Variable(L"LOCALAPPDATA");
  return local.empty() ? "" : JoinPath(local, "Varnelle");
#else
  const std::string data_home = Variable("XDG_DATA_HOME");
  if (!data_home.empty()) return JoinPath(data_home, "Varnelle");
  const std::string home = Variable("HOME");
  return home.empty() ? "" : JoinPath(JoinPath(home, ".local/share"), "Varnelle");
#endif
}

Result<HistoryFile> HistoryFileOf(FileSystem& fs, const std::string& data_folder,
                                  const std::string& game_folder) {
  if (data_folder.empty()) {
#ifdef _WIN32
    constexpr char kWhy[] = "LOCALAPPDATA is not set";
#else
    constexpr char kWhy[] = "neither XDG_DATA_HOME nor HOME is set";
#endif
    return Status::Error(std::string("The history of saves is not kept: there is no folder for "
                                     "the user's data (") + kWhy + ")");
  }
  auto real = RealPath(fs, WithoutFinalSeparators(game_folder.empty() ? "." : game_folder));
  if (!real)
    return Status::Error("The history of saves of this game is not known: " + real.message());
  HistoryFile file;
  file.game = WithoutFinalSeparators(*real);
  file.path = JoinPath(JoinPath(data_folder, kHistoryFolderName),
                       HashName(GameKey(file.game)) + kHistoryExtension);
  return file;
}

Status AppendSaveRecord(FileSystem& fs, const HistoryFile& history, const SaveRecord& record) {
  SaveRecord mine = record;
  mine.game = history.game;
  Status st = AppendLine(fs, history.path, SaveRecordLine(mine) + "\n");
  if (st.ok()) return st;
  return Status::Error(
      "The save was made, but the history of saves could not record it, so it "
      "will not list this version (" +
      history.path + ": " + st.message() + ").");
}

std::vector<int> VersionNumbers(const std::vector<SaveRecord>& records) {
  std::map<std::string, int> last;
  std::vector<int> numbers;
  numbers.reserve(records.size());
  for (const SaveRecord& record : records) numbers.push_back(++last[record.item]);
  return numbers;
}

std::string SkippedLinesSentence(const History& history, const HistoryFile& file) {
  if (history.skipped == 0) return "";
  return (history.skipped == 1 ? std::string("1 line")
                               : std::to_string(history.skipped) + " lines") +
         " of the history of saves (" + file.path + ") could not be read and " +
         (history.skipped == 1 ? "is" : "are") + " left out.";
}

Result<History> ReadHistory(FileSystem& fs, const HistoryFile& file, const std::string& item) {
  HistoryReader reader(file.game, item);
  if (!fs.Exists(file.path)) return reader.Finish();
  auto opened = fs.OpenForReading(file.path);
  if (!opened) {
    return Status::Error("The history of saves " + file.path +
                         " could not be read: " + opened.message());
  }
  std::vector<char> buffer(kCopyBlock);
  for (;;) {
    auto n = (*opened)->ReadNext(buffer);
    if (!n) {
      return Status::Error("The history of saves " + file.path +
                           " could not be read: " + n.message());
    }
    if (*n == 0) break;
    reader.Feed(std::string_view(buffer.data(), *n));
  }
  return reader.Finish();
}

HistoryReader::HistoryReader(std::string game, const std::string& item)
    : game_(GameKey(game)), start_(item.empty() ? "" : SaveRecordStart(item)) {}

void HistoryReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!line_too_long_) {
      if (line_.size() + piece.size() > kMaxRecordLine) {
        line_too_long_ = true;
        line_.clear();
      } else {
        line_.append(piece);
      }
    }
    if (end == std::string_view::npos) return;
    if (line_too_long_) {
      ++history_.skipped;
    } else {
      TakeLine(line_);
    }
    line_.clear();
    line_too_long_ = false;
    bytes.remove_prefix(end + 1);
  }
}

History HistoryReader::Finish() {
  // A last line without its line break: an append the power cut short, or a file another
  // program ended so.
  if (line_too_long_) {
    ++history_.skipped;
  } else if (!line_.empty()) {
    TakeLine(line_);
  }
  line_.clear();
  line_too_long_ = false;
  return std::move(history_);
}

void HistoryReader::TakeLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.find_first_not_of(" \t") == std::string_view::npos) return;
  // A record of another item is passed over unread.
  if (!start_.empty() && !line.starts_with(start_) && line.starts_with(kRecordStart)) return;
  auto record = ParseSaveRecord(line);
  if (!record || GameKey(record->game) != game_ ||
      (!start_.empty() && SaveRecordStart(record->item) != start_)) {
    ++history_.skipped;
    return;
  }
  history_.records.push_back(std::move(*record));
}

}  // namespace varnelle
