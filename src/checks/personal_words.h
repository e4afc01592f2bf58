// The user's own words for a language ("Add to dictionary"), kept beside the program's settings,
// one file per language: words-fr_FR.txt, one UTF-8 word a line. A list the user edited in a
// Windows editor may start with a byte-order mark, or be UTF-16 text (Notepad's "Unicode"): it
// is read as it is, and a word added keeps it in its own encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "checks/words.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace varnelle {

// The folder of the program's settings: $XDG_CONFIG_HOME/Varnelle, else ~/.config/Varnelle;
// %APPDATA%\Varnelle on Windows. "" when the environment names no home.
std::string SettingsFolderFromEnvironment();

class PersonalWords {
 public:
  PersonalWords() = default;
  // The list of `language` in `folder`; `folder` "" keeps the words for this run only.
  PersonalWords(std::string folder, std::string language);

  // Reads the list; a list not written yet is an empty one.
  Status Load(FileSystem& fs);
  // Adds `word` and writes the list anew; on an error the word is still taken for this run. A
  // list that could not be read is never written over.
  Status Add(FileSystem& fs, std::string_view word);

  const WordSet& words() const { return words_; }
  // The file the list is kept in; "" when it is kept for this run only.
  std::string path() const;

 private:
  Status Read(FileSystem& fs);

  // How the file's bytes hold its text.
  enum class Form { kUtf8, kUtf16Le, kUtf16Be };

  std::string folder_;
  std::string language_;
  std::string text_;  // the file's lines, as UTF-8 (a UTF-8 byte-order mark kept)
  Form form_ = Form::kUtf8;
  std::optional<Status> read_;  // how the list was last read; nothing before it is
  WordSet words_;
};

}  // namespace varnelle
