/*
 * Turns a save or restore that went through into a line of the game's history, and turns an item's
 * records back into versions checked against the string table. SaveAndRecord and RestoreAndRecord
 * change the game first, then hand the outcome to Record, which finds the history file, builds the
 * line with RecordOfSave and appends it; a failure there only adds a note. ItemVersions reads
 * every version's strrefs from the table in one call and marks the texts that changed since.
 * ChangedItems lists the distinct items that records name, and GameOwnRefs reads the strrefs of an
 * item's copy in the archives.
 */
#include "history/item_history.h"

#include <algorithm>

#include "archives/game_items.h"
#include "archives/resource_key.h"
#include "history/history_file.h"
#include "platform/file_toolkit.h"
#include "platform/folder_files.h"
#include "strings/string_index.h"

namespace varnelle {
namespace {

bool SameFolder(const std::string& a, const std::string& b) {
#ifdef _WIN32
  // On Windows, folder names are compared without regard to letter case; elsewhere they must match
  // byte for byte, and only the RealPath step below can still make two spellings one.
  return SameNameIgnoringCase(a, b);
#else
  return a == b;
#endif
}

// Whether the file at `path` is one of the game's override folder, however either is spelled.
bool InOverride(FileSystem& fs, const GameLayout& layout, const std::string& path) {
  // A game without an override folder has no item there.
  if (layout.override_folder.empty()) return false;
  const std::string folder = FolderOf(path);
  // The plain comparison of names comes first; only when it fails are both folders resolved.
  if (SameFolder(folder, layout.override_folder)) return true;
  // A bare file name has an empty folder, resolved as the current folder. Both paths must resolve,
  // and final separators are dropped, so "/g/override/" and "/g/override" match.
  auto real_folder = RealPath(fs, folder.empty() ? "." : folder);
  auto real_override = RealPath(fs, layout.override_folder);
  return real_folder && real_override &&
         SameFolder(WithoutFinalSeparators(*real_folder), WithoutFinalSeparators(*real_override));
}

// The checks and language a version's texts are looked up with.
struct VersionTexts {
  // Both pointers point into the records given to ItemVersions and are valid only during that
  // call.
  const std::array<std::optional<TextCheck>, 4>* checks;
  const std::string* language;
};

}  // namespace

std::string HistoryItemName(FileSystem& fs, const GameLayout& layout, const std::string& path,
                            bool from_archive) {
  // Items of the game are keyed by their upper-cased file name, so "sw1h01.itm" and "SW1H01.ITM"
  // share one history; any other file is keyed by its real path, or by the path as given when it
  // cannot be resolved.
  if (from_archive || InOverride(fs, layout, path)) return UpperCaseName(DisplayName(path));
  auto real = RealPath(fs, path);
  return real ? *real : path;
}

SaveToRecord SaveOfOutcome(const ItemToSave& item, const SaveOutcome& outcome) {
  return SaveToRecord{item, outcome.refs_before, outcome.texts_before, outcome.texts};
}

SaveRecord RecordOfSave(FileSystem& fs, const GameLayout& layout, const SaveToRecord& save,
                        const SaveOutcome& outcome, std::chrono::system_clock::time_point when) {
  const bool from_archive = save.item.archive_bytes.has_value();
  SaveRecord record;
  record.item = HistoryItemName(fs, layout, save.item.path, from_archive);
  record.time = UtcTime(when);
  // Coming from an archive is checked before location, so such an item is kFromArchive wherever
  // its file now is.
  record.place = from_archive                             ? ItemPlace::kFromArchive
                 : InOverride(fs, layout, save.item.path) ? ItemPlace::kOverride
                                                          : ItemPlace::kFile;
  record.file = save.item.path;
  record.language = layout.locale;
  // The languages that took the texts come first; if there are none, the edited locale alone is
  // used; with no locale, the list stays empty.
  if (!outcome.languages_took.empty()) {
    record.languages = outcome.languages_took;
  } else if (!layout.locale.empty()) {
    record.languages = {layout.locale};
  }
  record.refs_before = save.refs_before;
  record.refs_after = outcome.strrefs;
  record.refs_before_elsewhere = save.item.refs_from_another_game;
  for (size_t k = 0; k < 4; ++k) {
    const std::optional<std::string>& before = save.texts_before[k];
    // A missing before-text counts as "", so nullopt followed by an empty saved text is unchanged.
    // Refs from another game mark every slot as changed and keep no before check.
    record.changed[k] =
        save.item.refs_from_another_game || save.texts[k] != before.value_or(std::string());
    if (before && !save.item.refs_from_another_game) record.texts_before[k] = CheckOfText(*before);
    record.texts_after[k] = CheckOfText(save.texts[k]);
  }
  return record;
}

namespace {

// Appends the record of `outcome`, a save or a restore of `item` that changed the item, to the
// history kept under `data_folder`; what went wrong joins the outcome's notes.
void Record(FileSystem& fs, const GameLayout& layout, const ItemToSave& item, SaveOutcome& outcome,
            const std::string& data_folder, std::chrono::system_clock::time_point when) {
  if (!outcome.item_patched || data_folder.empty()) return;
  ItemToSave saved = item;
  // The record names the file the outcome reports as written, not the path the item came with.
  saved.path = outcome.item_path;
  Status recorded = Status::Ok();
  auto history = HistoryFileOf(fs, data_folder, layout.game_folder);
  if (history) {
    recorded = AppendSaveRecord(
        fs, *history, RecordOfSave(fs, layout, SaveOfOutcome(saved, outcome), outcome, when));
  } else {
    recorded = history.status();
  }
  // A failure to find the history file or to append to it becomes a note; nothing else in the
  // outcome changes.
  if (!recorded.ok()) outcome.notes.push_back(recorded.message());
}

}  // namespace

SaveOutcome SaveAndRecord(FileSystem& fs, OpenedGame& game, const ItemToSave& item,
                          const TextsToSave& texts, const std::string& data_folder,
                          std::chrono::system_clock::time_point when) {
  SaveOutcome outcome = SaveIntoGame(fs, game, item, texts);
  Record(fs, game.layout, item, outcome, data_folder, when);
  return outcome;
}

SaveOutcome RestoreAndRecord(FileSystem& fs, OpenedGame& game, const ItemToSave& item,
                             const ItemRefs& refs, const std::string& data_folder,
                             std::chrono::system_clock::time_point when) {
  SaveOutcome outcome = RestoreIntoGame(fs, game, item, refs);
  Record(fs, game.layout, item, outcome, data_folder, when);
  return outcome;
}

Result<std::vector<ItemVersion>> ItemVersions(FileSystem& fs,
                                              const std::vector<SaveRecord>& records,
                                              const std::string& table, const std::string& locale) {
  std::vector<ItemVersion> versions;
  std::vector<VersionTexts> looked_up;
  if (records.empty()) return versions;
  const SaveRecord& first = records.front();
  // Version 0 exists only when the first record's before-refs were this game's; it is checked with
  // that record's before checks and language.
  if (!first.refs_before_elsewhere) {
    versions.push_back({0, "", first.refs_before, {}, {}});
    looked_up.push_back({&first.texts_before, &first.language});
  }
  const std::vector<int> numbers = VersionNumbers(records);
  for (size_t i = 0; i < records.size(); ++i) {
    versions.push_back({numbers[i], records[i].time, records[i].refs_after, {}, {}});
    looked_up.push_back({&records[i].texts_after, &records[i].language});
  }

  // All strrefs go into one flat list, four per version, so the table is read once; slot k of
  // version v sits at 4*v+k. Two records plus version 0 give 12.
  std::vector<int64_t> strrefs;
  strrefs.reserve(4 * versions.size());
  for (const ItemVersion& version : versions) {
    strrefs.insert(strrefs.end(), version.refs.begin(), version.refs.end());
  }
  auto texts = ReadStringsDirectly(fs, table, strrefs);
  if (!texts) {
    return Status::Error("The earlier versions of the item cannot be shown: " + texts.message());
  }
  for (size_t v = 0; v < versions.size(); ++v) {
    const bool same_language = *looked_up[v].language == locale;
    for (size_t k = 0; k < 4; ++k) {
      if (versions[v].refs[k] < 0) continue;  // no text, none to lose
      std::optional<std::string>& text = (*texts)[4 * v + k];
      const std::optional<TextCheck>& check = (*looked_up[v].checks)[k];
      // A strref the table lacks is always gone. A present text is compared with the check only in
      // the same language and only when a check was kept. Example: a check of length 5 against a
      // 6-byte text is gone, and its text stays nullopt.
      versions[v].gone[k] = !text || (same_language && check && CheckOfText(*text) != *check);
      if (!versions[v].gone[k]) versions[v].texts[k] = std::move((*texts)[4 * v + k]);
    }
  }
  // Built oldest first and turned around: versions 0, 1, 2 become 2, 1, 0.
  std::reverse(versions.begin(), versions.end());
  return versions;
}

Result<std::optional<ItemRefs>> GameOwnRefs(FileSystem& fs, const OpenedGame& game,
                                            const std::string& resref) {
  std::string name = UpperCaseName(resref);
  // "sw1h01.itm" becomes "SW1H01"; a name without the extension is only upper-cased.
  if (name.ends_with(".ITM")) name.resize(name.size() - 4);
  VARNELLE_ASSIGN_OR_RETURN(const std::optional<GameItem> item,
                            LocateArchiveItem(fs, game.folder(), game.mapper, name));
  if (!item) return std::optional<ItemRefs>();
  // An item the archives list but cannot give is an error carrying the lookup's own problem, not
  // nullopt.
  if (!item->available) return Status::Error(item->problem);
  VARNELLE_ASSIGN_OR_RETURN(const std::string bytes, ReadGameItem(fs, *item));
  VARNELLE_ASSIGN_OR_RETURN(const ItemRefs refs, ItemRefsOf(bytes, name + ".ITM"));
  return std::optional<ItemRefs>(refs);
}

std::vector<std::string> ChangedItems(const std::vector<SaveRecord>& records) {
  std::vector<std::string> items;
  for (const SaveRecord& r : records) {
    // An item of the game is named by its file name, any other by its path.
    const bool of_the_game =
        r.item.find_first_of("/\\") == std::string::npos && HasExtension(r.item, ".ITM");
    // "SW1H01.ITM" gives "SW1H01"; "/mods/x.itm" is kept whole because it holds a separator.
    std::string item = of_the_game ? r.item.substr(0, r.item.size() - 4) : r.item;
    // Each item is kept once, at the place of its first record.
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
  }
  return items;
}

}  // namespace varnelle
