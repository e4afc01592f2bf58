#include "games/save_texts.h"

#include <utility>

#include "platform/file_toolkit.h"
#include "strings/string_index.h"

namespace varnelle {
namespace {

// An item of the archives whose copy another program's save put in override since it was
// opened is that copy now: the game loads it, and a save writes it in place.
Status TakeCopyInOverride(FileSystem& fs, ItemToSave& item) {
  if (!item.archive_bytes) return Status::Ok();
  const std::string folder = FolderForSync(item.path);
  if (!fs.IsFolder(folder)) return Status::Ok();
  VARNELLE_ASSIGN_OR_RETURN(const auto there,
                            FindNameIgnoringCase(fs, folder, DisplayName(item.path)));
  if (!there) return Status::Ok();
  item.path = JoinPath(folder, *there);
  item.archive_bytes.reset();
  return Status::Ok();
}

// Whether two tables are one file, reached by two names.
bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
  auto one = fs.Stamp(a);
  auto other = fs.Stamp(b);
  return one && other && (one->device != 0 || one->file != 0) && one->device == other->device &&
         one->file == other->file;
}

}  // namespace

Result<DialogueTables> TablesAsTheyAreNow(FileSystem& fs, const GameLayout& layout) {
  DialogueTables tables = DialogueTablesOf(layout);
  const std::string folder = WithoutFinalSeparators(layout.game_folder);
  // A folder that is gone leaves the tables where the game was described; the save then says
  // there is no table to save into.
  if (!fs.IsFolder(folder.empty() ? "." : folder)) return tables;
  VARNELLE_ASSIGN_OR_RETURN(const GameFiles files, LookAtGameFolder(fs, folder));
  VARNELLE_RETURN_IF_ERROR(files.languages_problem);
  if (!layout.enhanced_edition) {
    tables.female.clear();
    if (!files.dialogue_female.empty()) tables.female = layout.game_folder + files.dialogue_female;
    return tables;
  }
  tables.female.clear();
  tables.other_languages.clear();
  for (const LanguageFiles& language : files.languages) {
    const std::string in = layout.game_folder + files.lang_folder + "/" + language.name + "/";
    LanguageTables found{language.name, in + language.dialogue,
                         language.dialogue_female.empty() ? "" : in + language.dialogue_female};
    // The language edited keeps the table its index was built of.
    if (language.name == layout.locale) {
      tables.female = std::move(found.female);
    } else {
      tables.other_languages.push_back(std::move(found));
    }
  }
  return tables;
}

namespace {

// Takes the game's lock and, under it, indexes the table again when it changed and finds the
// item's copy another program put in override; then runs `change` on the tables as they are now.
template <class Change>
SaveOutcome UnderTheLock(FileSystem& fs, OpenedGame& game, const ItemToSave& item,
                         const Change& change) {
  SaveOutcome outcome;
  outcome.item_path = item.path;
  auto lock = LockDialogueTables(fs, game.tables());
  if (!lock) {
    outcome.status = lock.status();
    return outcome;
  }
  auto nothing_saved = [&](const Status& st) {
    outcome.status = NothingSaved(st);
    return outcome;
  };
  auto tables = TablesAsTheyAreNow(fs, game.layout);
  if (!tables) return nothing_saved(tables.status());
  // The table as it is now: another program's save may have grown it since it was indexed.
  bool read_again = false;
  if (!game.indexed) {
    if (Status st = IndexGame(fs, game); !st.ok()) return nothing_saved(st);
  } else {
    auto changed = ReindexIfChanged(fs, game);
    if (!changed) return nothing_saved(changed.status());
    read_again = *changed;
  }
  ItemToSave found = item;
  if (Status st = TakeCopyInOverride(fs, found); !st.ok()) return nothing_saved(st);
  outcome = change(*tables, found, lock->get());
  outcome.table_read_again = read_again;
  NoteTableSaved(fs, game);
  return outcome;
}

}  // namespace

SaveOutcome SaveIntoGame(FileSystem& fs, OpenedGame& game, const ItemToSave& item,
                         const TextsToSave& texts) {
  return UnderTheLock(fs, game, item,
                      [&](const DialogueTables& tables, const ItemToSave& found,
                          const FileLock* held) {
                        return SaveItemTexts(fs, tables, found, texts, game.index, held);
                      });
}

SaveOutcome RestoreIntoGame(FileSystem& fs, OpenedGame& game, const ItemToSave& item,
                            const ItemRefs& refs) {
  return UnderTheLock(fs, game, item,
                      [&](const DialogueTables& tables, const ItemToSave& found, const FileLock*) {
                        return PointItemAt(fs, tables, found, refs, game.index);
                      });
}

Result<SameOldTexts> LanguagesShowingTheSameText(
    FileSystem& fs, const OpenedGame& game, const ItemRefs& refs,
    const std::array<std::optional<std::string>, 4>& texts) {
  SameOldTexts same;
  const GameLayout& layout = game.layout;
  if (!layout.enhanced_edition || layout.languages.size() < 2) return same;
  const std::vector<int64_t> wanted(refs.begin(), refs.end());
  VARNELLE_ASSIGN_OR_RETURN(const auto edited, ReadStringsDirectly(fs, layout.dialogue, wanted));
  std::array<bool, 4> changed{};
  std::array<bool, 4> same_slots{};
  for (size_t k = 0; k < texts.size(); ++k) {
    changed[k] = texts[k] && *texts[k] != edited[k].value_or(std::string());
  }
  if (changed == std::array<bool, 4>{}) return same;
  for (const LanguageTables& language : layout.languages) {
    if (language.locale == layout.locale) continue;
    // A language whose table is the one edited, by another name, takes every change with it.
    if (SameFile(fs, language.main, layout.dialogue)) continue;
    VARNELLE_ASSIGN_OR_RETURN(const auto own, ReadStringsDirectly(fs, language.main, wanted));
    bool shows_same = false;
    for (size_t k = 0; k < texts.size(); ++k) {
      if (changed[k] && CompareWithEdited(edited[k], own[k]) == OtherText::kSame) {
        shows_same = same_slots[k] = true;
      }
    }
    if (shows_same) same.locales.push_back(language.locale);
  }
  for (int k = 0; k < 4; ++k) {
    if (same_slots[static_cast<size_t>(k)]) same.in_slots.push_back(k);
  }
  return same;
}

}  // namespace varnelle
