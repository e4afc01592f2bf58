/*
 * Supplies spellers behind the Speller interface. The null speller accepts every word; when the
 * program is built with VARNELLE_HUNSPELL, Hunspell spellers are found by OpenSpeller in
 * dictionary folders. DictionaryFoldersFromEnvironment gives the folders to search. HunspellSource
 * holds a folder list so that callers can open a speller for each TextLanguage.
 */
#include "checks/speller.h"

#include <cstdlib>

#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

// Knows returns true for every word, so nothing checked with this speller is reported as misspelt.
class NullSpeller final : public Speller {
 public:
  bool available() const override { return false; }
  std::string language() const override { return ""; }
  bool Knows(std::string_view) const override { return true; }
  std::vector<std::string> Suggest(std::string_view) const override { return {}; }
};

}  // namespace

#ifdef VARNELLE_HUNSPELL
// hunspell_speller.cpp
std::unique_ptr<Speller> MakeHunspellSpeller(const std::string& language, const std::string& aff,
                                             const std::string& dic);
bool HunspellBuiltIn() { return true; }
#else
bool HunspellBuiltIn() { return false; }
#endif

std::unique_ptr<Speller> MakeNullSpeller() { return std::make_unique<NullSpeller>(); }

std::vector<std::string> DictionaryFoldersFromEnvironment() {
#ifdef _WIN32
  return {};
#else
  std::vector<std::string> folders;
  // An empty variable counts as unset. XDG_DATA_HOME replaces the home folder's default rather
  // than adding to it, and the user's folder comes before the system ones.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data_home && *data_home) {
    folders.push_back(JoinPath(data_home, "hunspell"));
  } else if (home && *home) {
    folders.push_back(JoinPath(JoinPath(home, ".local/share"), "hunspell"));
  }
  folders.push_back("/usr/share/hunspell");
  folders.push_back("/usr/share/myspell/dicts");
  folders.push_back("/usr/share/myspell");
  return folders;
#endif
}

// Without Hunspell built in, the parameters go unused and the result is always the null speller.
// Languages form the outer loop, so "fr_FR" in the last folder wins over "fr" in the first.
std::unique_ptr<Speller> OpenSpeller([[maybe_unused]] FileSystem& fs,
                                     [[maybe_unused]] const std::vector<std::string>& languages,
                                     [[maybe_unused]] const std::vector<std::string>& folders,
                                     [[maybe_unused]] std::vector<std::string>* problems) {
#ifdef VARNELLE_HUNSPELL
  for (const std::string& language : languages) {
    for (const std::string& folder : folders) {
      const std::string aff = JoinPath(folder, language + ".aff");
      const std::string dic = JoinPath(folder, language + ".dic");
      if (!IsFile(fs, aff) || !IsFile(fs, dic)) continue;
      // Hunspell opens the files itself, and would wait for ever on a pipe nothing writes into.
      if (const std::string& odd = fs.IsPlainFile(aff) ? dic : aff; !fs.IsPlainFile(odd)) {
        if (problems) {
          problems->push_back("The " + language + " dictionary in " + folder + " is not used: " +
                              DisplayName(odd) + " is a pipe or a device, not a file.");
        }
        continue;
      }
      // A speller that fails to open is passed over for the next folder.
      if (auto speller = MakeHunspellSpeller(language, aff, dic)) return speller;
    }
  }
#endif
  return MakeNullSpeller();
}

namespace {

class HunspellSource final : public SpellerSource {
 public:
  HunspellSource(FileSystem& fs, std::vector<std::string> folders)
      : fs_(fs), folders_(std::move(folders)) {}
  std::unique_ptr<Speller> Open(const TextLanguage& language) override {
    // With no folders nothing is opened, and NoneSentence says nothing.
    if (folders_.empty()) return MakeNullSpeller();
    return OpenSpeller(fs_, language.dictionaries, folders_);
  }
  std::string NoneSentence(const TextLanguage& language) const override {
    return folders_.empty() ? std::string() : NoDictionarySentence(language);
  }

 private:
  // Held by reference, so the file system must outlive the source.
  FileSystem& fs_;
  std::vector<std::string> folders_;
};

}  // namespace

std::unique_ptr<SpellerSource> MakeHunspellSource(FileSystem& fs,
                                                  std::vector<std::string> folders) {
  return std::make_unique<HunspellSource>(fs, std::move(folders));
}

}  // namespace varnelle
