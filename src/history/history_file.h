// The history of saves: one file per game in the user's data folder, never in the game folder, a
// line per save (history/save_record.h), appended after the save and read as hostile input.
//
// A game's history is <data folder>/history/<16 hexadecimal digits>.jsonl, the digits a hash
// (64-bit FNV-1a) of the game folder's real path. Links are followed, so the same game reached
// through a link or another spelling has one history; every record names the folder too, so
// that a record of another game (a file copied from another machine, two folders of the same
// hash) is told apart and left out. Nothing of chitin.key goes into the name: mod installers
// write chitin.key anew when they add archives, so its size, date or bytes would split one
// game's history at every install. A game installed anew in the same folder is told apart by the
// records themselves: its strrefs no longer hold the texts the records describe, and the
// versions they name are shown as gone (history/item_history.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/save_record.h"
#include "platform/file_system.h"

namespace varnelle {

// The folder of the user's data the program keeps: $XDG_DATA_HOME/Varnelle, else
// ~/.local/share/Varnelle; %LOCALAPPDATA%\Varnelle on Windows. "" when the environment names no
// such folder.
std::string DataFolderFromEnvironment();

// A game's history of saves.
struct HistoryFile {
  std::string path;  // the file, which may not exist yet
  std::string game;  // the game folder as its records name it: its real path
};

// The history of the game in `game_folder`, kept under `data_folder`.
Result<HistoryFile> HistoryFileOf(FileSystem& fs, const std::string& data_folder,
                                  const std::string& game_folder);

// Appends `record` to the history as one line and forces it to the disk, making the history's
// folders and file when they are not there yet. Another program appending at the same time waits
// for this one. A line that an earlier append left unfinished (a power cut) stays a line of its
// own, read as damaged; the new record is whole. On failure the history holds every record it held
// and perhaps the new one, nothing else; the error is the sentence to show after the save, which
// was made all the same.
Status AppendSaveRecord(FileSystem& fs, const HistoryFile& history, const SaveRecord& record);

struct History {
  std::vector<SaveRecord> records;  // oldest first
  // Lines that hold no record of this game: damaged (not JSON, a record lacking a part, a line
  // too long) or another game's.
  size_t skipped = 0;
};

// The version each record makes of its item: 1 for the item's first record in `records`, 2 for
// its second, and so on; the numbers ItemVersions gives (history/item_history.h).
std::vector<int> VersionNumbers(const std::vector<SaveRecord>& records);

// What to say of the lines `history` skipped, once: "2 lines of the history of saves
// (/home/me/.local/share/Varnelle/history/0123456789abcdef.jsonl) could not be read and are left
// out." "" when it skipped none.
std::string SkippedLinesSentence(const History& history, const HistoryFile& file);

// The records of the history, oldest first; of `item` alone (a HistoryItemName) unless it is "".
// Read for one item, a line that names another is passed over unread, so that a long history
// opens quickly, and is not counted among the skipped whatever it holds. A history not written
// yet is an empty one. Only a file that cannot be read is an error.
Result<History> ReadHistory(FileSystem& fs, const HistoryFile& file, const std::string& item = "");

// The reader under ReadHistory, given the file's bytes in pieces of any size: the lines of the
// game `game` (and of `item` unless it is ""), kept in the order they come.
class HistoryReader {
 public:
  HistoryReader(std::string game, const std::string& item);
  void Feed(std::string_view bytes);
  // The history, once every byte was fed.
  History Finish();

 private:
  void TakeLine(std::string_view line);

  std::string game_;
  std::string start_;  // the start of the lines of the item asked for; "" for every item
  std::string line_;   // the line being read, up to kMaxRecordLine bytes
  bool line_too_long_ = false;
  History history_;
};

}  // namespace varnelle
