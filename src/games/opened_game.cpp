/*
 * Builds and maintains an OpenedGame. DescribeOpenedGame reads the layout and sets the path
 * mapper, IndexGame builds the string index a save needs, and ReindexIfChanged and NoteTableSaved
 * keep that index tied to the table file through fingerprints. Items come from an override file or
 * from archive bytes, and their strrefs are looked up through LookUp, which falls back to the
 * female table for strings the main one lacks. ListItemsWithNames reads every item's texts in one
 * batch, and SettleSavedItem turns a saved archive item into its override file.
 */
#include "games/opened_game.h"

#include <limits>

#include "archives/game_items.h"
#include "games/encoding.h"
#include "games/game_location.h"
#include "items/item_refs.h"
#include "platform/file_toolkit.h"
#include "platform/folder_files.h"
#include "strings/dialogue_file.h"
#include "strings/save.h"

namespace varnelle {

WindowsPathMapper WindowsPathMapperFromEnvironment(FileSystem& fs) {
#ifdef _WIN32
  (void)fs;
  // On Windows the game's own paths already name folders of this machine.
  return [](const std::string& path) { return path; };
#else
  const std::string prefix = WinePrefixFromEnvironment();
  // The mapper holds a reference to `fs`, so it must not outlive it; with no Wine prefix, every
  // path maps to an empty string.
  return [&fs, prefix](const std::string& path) {
    return prefix.empty() ? std::string() : NativePathInWinePrefix(fs, prefix, path);
  };
#endif
}

GameLayout LayoutAsGiven(FileSystem& fs, const std::string& folder, const LayoutOptions& options) {
  GameLayout layout;
  layout.game_folder = folder;
  DialogueTables tables = DialogueTablesIn(fs, folder);
  layout.dialogue = std::move(tables.main);
  layout.dialogue_female = std::move(tables.female);
  layout.override_folder = GameFile(fs, folder, "Override");
  layout.encoding = WindowsCodePageForLocale(options.user_locale);
  return layout;
}

DialogueTables DialogueTablesOf(const GameLayout& layout) {
  DialogueTables tables;
  tables.main = layout.dialogue;
  tables.female = layout.dialogue_female;
  tables.game_folder = layout.game_folder;
  // An original game has one language, so its tables carry no locale and no other languages.
  if (!layout.enhanced_edition) return tables;
  tables.locale = layout.locale;
  for (const LanguageTables& language : layout.languages) {
    // The language in use is already `main` and `female`, so it is left out of other_languages.
    if (language.locale != layout.locale) tables.other_languages.push_back(language);
  }
  return tables;
}

ItemTexts OpenedGame::LookUp(FileSystem& fs, const ItemRefs& refs) const {
  ItemTexts texts = indexed ? LookUpItemTexts(fs, refs, layout.dialogue, index)
                            : LookUpItemTexts(fs, refs, layout.dialogue);
  // A save stopped between putting its two tables in place leaves dialogF.tlk longer than
  // Dialog.tlk, or shorter, until the next save brings them in step. A string only the longer
  // one holds is shown from it; a female table that cannot give it changes nothing.
  if (layout.dialogue_female.empty()) return texts;
  std::vector<int64_t> wanted;
  for (const ItemText& text : texts) {
    // Only texts the main table does not hold, and that have a real strref, are retried; other
    // missing texts stay as they are.
    if (text.missing == MissingText::kNotInTable && text.strref >= 0) {
      wanted.push_back(text.strref);
    }
  }
  if (wanted.empty()) return texts;
  auto read = ReadStringsDirectly(fs, layout.dialogue_female, wanted);
  if (!read) return texts;
  // `read` has one entry per wanted strref in the same order, so `next` must walk it with exactly
  // the filter that built `wanted`.
  size_t next = 0;
  for (ItemText& text : texts) {
    if (text.missing != MissingText::kNotInTable || text.strref < 0) continue;
    if (auto& bytes = (*read)[next++]) {
      text.bytes = std::move(*bytes);
      text.missing = MissingText::kNone;
      text.why.clear();
    }
  }
  return texts;
}

Result<OpenedGame> DescribeOpenedGame(FileSystem& fs, const std::string& folder,
                                      const LayoutOptions& options,
                                      const std::optional<std::string>& encoding) {
  OpenedGame game;
  VARNELLE_ASSIGN_OR_RETURN(game.layout, DescribeGame(fs, folder, options));
  if (encoding) game.layout.encoding = *encoding;
  game.mapper = WindowsPathMapperFromEnvironment(fs);
  return game;
}

namespace {

// `st` naming the game's table with its language where several languages each have one
// ("fr_FR/dialog.tlk").
Status NamedTable(const GameLayout& layout, const Status& st) {
  if (!layout.enhanced_edition || layout.locale.empty()) return st;
  return NamedAs(st, layout.dialogue, layout.locale + "/" + DisplayName(layout.dialogue));
}

}  // namespace

Status IndexGame(FileSystem& fs, OpenedGame& game) {
  if (game.indexed) return Status::Ok();
  // The fingerprint is taken before the index is built, so a change during the build leaves them
  // differing and the next ReindexIfChanged rebuilds.
  auto fingerprint = FingerprintTable(fs, game.layout.dialogue);
  if (!fingerprint) return NamedTable(game.layout, fingerprint.status());
  auto index = BuildStringIndex(fs, game.layout.dialogue);
  if (!index) return NamedTable(game.layout, index.status());
  game.indexed_table = *fingerprint;
  game.index = std::move(*index);
  game.indexed = true;
  return Status::Ok();
}

Result<bool> ReindexIfChanged(FileSystem& fs, OpenedGame& game) {
  if (!game.indexed) return false;  // texts are then read straight from the table
  auto now = FingerprintTable(fs, game.layout.dialogue);
  // A fingerprint that cannot be taken counts as a change.
  if (now && *now == game.indexed_table) return false;
  // Whatever happens next, the old index is never used again.
  game.indexed = false;
  game.index = StringIndex{};
  game.indexed_table = TableFingerprint{};
  Status st = now ? IndexGame(fs, game) : NamedTable(game.layout, now.status());
  if (!st.ok()) {
    // No strings until the table can be read; a later look tries again once it changes.
    game.indexed = true;
    game.index = StringIndex{};
    if (now) game.indexed_table = *now;
    return st;
  }
  return true;
}

void NoteTableSaved(FileSystem& fs, OpenedGame& game) {
  if (!game.indexed) return;
  auto now = FingerprintTable(fs, game.layout.dialogue);
  // The save appended through the index, so a table the grown index agrees with becomes the
  // indexed one and no rebuild follows.
  if (now && IndexMatches(game.index, *now)) {
    game.indexed_table = *now;
  } else if (!(now && *now == game.indexed_table)) {
    // The table is neither what the save left nor what was indexed: a fingerprint no file has,
    // so that the next look reads it again.
    game.indexed_table = TableFingerprint{};
    game.indexed_table.present = true;
    game.indexed_table.file.size = std::numeric_limits<uint64_t>::max();
  }
}

Result<OpenedGame> OpenGame(FileSystem& fs, const std::string& folder, const LayoutOptions& options,
                            const std::optional<std::string>& encoding) {
  VARNELLE_ASSIGN_OR_RETURN(OpenedGame game, DescribeOpenedGame(fs, folder, options, encoding));
  VARNELLE_RETURN_IF_ERROR(IndexGame(fs, game));
  return game;
}

Result<OpenedItem> OpenItemFile(FileSystem& fs, const OpenedGame& game, const std::string& path,
                                const std::string& name) {
  OpenedItem item;
  item.name = name;
  item.path = path;
  VARNELLE_ASSIGN_OR_RETURN(const ItemRefs refs, ReadItemRefs(fs, path));
  item.texts = game.LookUp(fs, refs);
  // Only a file lying directly in the game's override folder is labelled as from override; any
  // other path keeps an empty source.
  if (!game.layout.override_folder.empty() && FolderOf(path) == game.layout.override_folder) {
    item.source = kOverrideSource;
  }
  return item;
}

Result<OpenedItem> OpenGameItem(FileSystem& fs, const OpenedGame& game, const std::string& name) {
  std::string resref = name;
  // The suffix is cut so that the lookup gets the bare resref: "SW1H01.ITM" becomes "SW1H01".
  if (HasExtension(resref, ".ITM")) {
    resref.resize(resref.size() - 4);
  }
  // Located, not found with its names: the names come from the texts the item is opened with.
  VARNELLE_ASSIGN_OR_RETURN(const GameItem found,
                            LocateGameItem(fs, game.folder(), game.mapper, resref));
  if (found.in_override) {
    VARNELLE_ASSIGN_OR_RETURN(OpenedItem item,
                              OpenItemFile(fs, game, found.path, DisplayName(found.path)));
    item.source = kOverrideSource;
    item.spellings_note = SpellingsNote({DisplayName(found.path), found.other_spellings},
                                        DisplayName(FolderOf(found.path)));
    return item;
  }
  if (!found.available) return Status::Error(found.problem);
  VARNELLE_ASSIGN_OR_RETURN(std::string bytes, ReadGameItem(fs, found));
  OpenedItem item;
  item.name = found.resref + ".ITM";
  // The path is where its override copy will go, so a save writes it there, and SettleSavedItem
  // then calls it an override file.
  item.path = JoinPath(game.layout.override_folder, item.name);
  item.source = found.source;
  VARNELLE_ASSIGN_OR_RETURN(const ItemRefs refs, ItemRefsOf(bytes, item.name));
  item.texts = game.LookUp(fs, refs);
  item.archive_bytes = std::move(bytes);
  return item;
}

Result<std::vector<ItemRow>> ListItemsWithNames(FileSystem& fs, const OpenedGame& game) {
  VARNELLE_ASSIGN_OR_RETURN(const std::vector<GameItem> items,
                            ListGameItems(fs, game.folder(), game.mapper));
  // The four texts of every item, looked up with the table opened once, in slot order.
  std::vector<int64_t> strrefs;
  // There are four strrefs per item, in slot order, so item i's texts sit at 4*i to 4*i+3; item 2
  // of three reads texts 8 to 11.
  strrefs.reserve(4 * items.size());
  for (const GameItem& item : items) {
    strrefs.push_back(item.name_refs[0]);
    strrefs.push_back(item.name_refs[1]);
    strrefs.push_back(item.description_refs[0]);
    strrefs.push_back(item.description_refs[1]);
  }
  std::vector<std::optional<std::string>> texts(strrefs.size());
  // An indexed game with an empty index, left by a failed reindex, reads nothing, so every text
  // stays nullopt. An unindexed game reads its entries straight from the table.
  if (game.indexed && game.index.count() > 0) {
    VARNELLE_ASSIGN_OR_RETURN(texts, ExtractTexts(fs, game.layout.dialogue, game.index, strrefs));
  } else if (!game.indexed) {
    VARNELLE_ASSIGN_OR_RETURN(texts, ReadStringsDirectly(fs, game.layout.dialogue, strrefs));
  }
  std::vector<ItemRow> rows;
  rows.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    ItemRow row;
    row.resref = items[i].resref;
    row.source = items[i].source;
    row.available = items[i].available;
    row.problem = items[i].problem;
    row.refs = {items[i].name_refs[0], items[i].name_refs[1], items[i].description_refs[0],
                items[i].description_refs[1]};
    for (size_t slot = 0; slot < 4; ++slot) row.texts[slot] = std::move(texts[4 * i + slot]);
    rows.push_back(std::move(row));
  }
  return rows;
}

Result<std::optional<ItemRefs>> RefsOfGameItem(FileSystem& fs, const OpenedGame& game,
                                               const std::string& resref) {
  VARNELLE_ASSIGN_OR_RETURN(const std::optional<GameItem> found,
                            LookForGameItem(fs, game.folder(), game.mapper, resref));
  if (!found) return std::optional<ItemRefs>();
  if (found->in_override) {
    VARNELLE_ASSIGN_OR_RETURN(const ItemRefs refs, ReadItemRefs(fs, found->path));
    return std::optional<ItemRefs>(refs);
  }
  if (!found->available) return Status::Error(found->problem);
  VARNELLE_ASSIGN_OR_RETURN(const std::string bytes, ReadGameItem(fs, *found));
  VARNELLE_ASSIGN_OR_RETURN(const ItemRefs refs, ItemRefsOf(bytes, found->resref + ".ITM"));
  return std::optional<ItemRefs>(refs);
}

void SettleSavedItem(OpenedItem& item) {
  // Only an item read from the archives changes; an item opened from a file keeps its source.
  if (!item.archive_bytes) return;
  item.archive_bytes.reset();
  item.source = kOverrideSource;
}

}  // namespace varnelle
