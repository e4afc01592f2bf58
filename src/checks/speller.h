// Spelling in the game's language, behind one interface: a Hunspell dictionary where the system
// has one, Windows' own spell checker in the Windows build (checks/windows_speller.h), and a
// speller that knows no language where there is none. A SpellerSource says where a program's
// spellers come from.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checks/language.h"
#include "platform/file_system.h"

namespace varnelle {

class Speller {
 public:
  virtual ~Speller() = default;
  // Whether the speller has a dictionary at all. One that has none knows every word.
  virtual bool available() const = 0;
  // The dictionary's language, as its file is named ("fr_FR"); "" for none.
  virtual std::string language() const = 0;
  // Whether UTF-8 `word` is spelt right.
  virtual bool Knows(std::string_view word) const = 0;
  // Words the user may have meant, best first (UTF-8).
  virtual std::vector<std::string> Suggest(std::string_view word) const = 0;
};

// A speller with no dictionary: it knows every word and suggests none.
std::unique_ptr<Speller> MakeNullSpeller();

// Where the system keeps dictionaries, in the order they are looked in (on Linux
// /usr/share/hunspell and /usr/share/myspell/dicts, and $XDG_DATA_HOME/hunspell or
// ~/.local/share/hunspell for the user's own); none on Windows.
std::vector<std::string> DictionaryFoldersFromEnvironment();

// Whether spelling is built in at all (not in the Windows build).
bool HunspellBuiltIn();

// The speller for the first of `languages` ("fr_FR", then "fr") with a dictionary (NAME.aff and
// NAME.dic) in one of `folders`; the null speller when none has one. A dictionary whose files are
// not plain files (a pipe, a device) is passed over, and said in `problems` when given.
std::unique_ptr<Speller> OpenSpeller(FileSystem& fs, const std::vector<std::string>& languages,
                                     const std::vector<std::string>& folders,
                                     std::vector<std::string>* problems = nullptr);

// Where a program's spellers come from.
class SpellerSource {
 public:
  virtual ~SpellerSource() = default;
  // The speller of the first of `language.dictionaries` the source has; the null speller when it
  // has none.
  virtual std::unique_ptr<Speller> Open(const TextLanguage& language) = 0;
  // What the user is told when the source has no speller for `language`; "" tells nothing
  // (spelling was not asked for).
  virtual std::string NoneSentence(const TextLanguage& language) const = 0;
  // Whether Open may run on a thread other than the window's (a COM object may not).
  virtual bool OpensOnAnyThread() const { return true; }
};

// Hunspell's dictionaries in `folders` (none: no spelling, and nothing said of it).
std::unique_ptr<SpellerSource> MakeHunspellSource(FileSystem& fs,
                                                  std::vector<std::string> folders);

}  // namespace varnelle
