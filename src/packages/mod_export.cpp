#include "packages/mod_export.h"

#include <algorithm>
#include <map>
#include <memory>

#include "packages/mod_files.h"
#include "platform/file_toolkit.h"
#include "platform/text_encoding.h"
#include "strings/string_index.h"

namespace varnelle {
namespace {

// The names the mod's folder is written under, and the old one set aside under, beside its
// place. A mod's name holds no '.', so no other mod has them.
std::string NewFolderFor(const std::string& path) { return path + ".varnelle-new"; }
std::string OldFolderFor(const std::string& path) { return path + ".varnelle-old"; }

// The folders a game folder holds for the game itself: in a game folder no mod takes their
// names, and no mod is written into them.
constexpr const char* kGameOwnFolders[] = {
    "cache",    "characters", "data", "dlc",     "lang",   "movies", "mpsave",   "music",
    "override", "portraits",  "save", "scripts", "sounds", "temp",   "tempsave", "weidu_external"};

bool IsGameOwnFolderName(const std::string& name) {
  return std::any_of(std::begin(kGameOwnFolders), std::end(kGameOwnFolders),
                     [&](const char* own) { return SameNameIgnoringCase(name, own); });
}

std::string JoinAll(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

// Why an item's texts in a language are what they are.
enum class TextsFrom {
  kOwn,          // the language's own (the modder's, in the language in use)
  kForeignRefs,  // borrowed: the item's references belong to another game
  kTableBehind,  // borrowed: the language's table ends before the item's strings
};

// One dialogue table a mod may take its texts from, with its female table.
struct LanguageSource {
  std::string locale;  // "" for an original game
  std::string main;
  std::string female;  // "" when there is none
  bool in_use = false;
};

// The strings at every item's references in `table`: per item its four, nullopt for an item
// without references or one of whose strings the table does not hold (it ends before them). A
// reference of no string (-1) gives an empty text.
Result<std::vector<std::optional<PackageTexts>>> TextsInTable(
    FileSystem& fs, const std::string& table, const std::vector<ItemForMod>& items) {
  std::vector<int64_t> strrefs;
  for (const ItemForMod& item : items) {
    if (item.refs) strrefs.insert(strrefs.end(), item.refs->begin(), item.refs->end());
  }
  std::vector<std::optional<PackageTexts>> texts(items.size());
  if (strrefs.empty()) return texts;
  VARNELLE_ASSIGN_OR_RETURN(auto read, ReadStringsDirectly(fs, table, strrefs));
  size_t at = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].refs) continue;
    PackageTexts found;
    bool whole = true;
    for (size_t k = 0; k < found.size(); ++k, ++at) {
      if (!read[at] && (*items[i].refs)[k] >= 0) whole = false;
      found[k] = read[at].value_or("");
    }
    if (whole) texts[i] = std::move(found);
  }
  return texts;
}

using LanguageTexts = std::vector<std::pair<ModLanguage, TextsFrom>>;

// Every item's texts in the language of `source`: its ModLanguage (names left to the caller) and
// where they came from. An item without texts of this language borrows them from `in_use`, the
// language in use's, when given, else from its own texts.
Result<LanguageTexts> ItemsInLanguage(FileSystem& fs, const LanguageSource& source,
                                      const std::vector<ItemForMod>& items,
                                      const std::string& code_page, const LanguageTexts* in_use) {
  const std::string named = source.locale.empty() ? DisplayName(source.main) : source.locale;
  auto read_error = [&](const Status& st) {
    return Status::Error("The texts in " + named + " could not be read: " + st.message());
  };
  const bool any_refs =
      std::any_of(items.begin(), items.end(), [](const ItemForMod& i) { return i.refs; });
  // The language in use needs its table only to find the female wording of the texts the
  // modder left as they are.
  std::vector<std::optional<PackageTexts>> main(items.size());
  if (any_refs && (!source.in_use || !source.female.empty())) {
    auto read = TextsInTable(fs, source.main, items);
    if (!read) return read_error(read.status());
    main = std::move(*read);
  }
  std::vector<std::optional<PackageTexts>> female(items.size());
  if (any_refs && !source.female.empty()) {
    auto read = TextsInTable(fs, source.female, items);
    if (!read) return read_error(read.status());
    female = std::move(*read);
  }

  LanguageTexts out;
  out.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const ItemForMod& item = items[i];
    ModLanguage language;
    language.code_page = code_page;
    TextsFrom from = TextsFrom::kOwn;
    if (source.in_use) {
      language.texts = item.own_texts;
    } else if (!item.refs) {
      from = TextsFrom::kForeignRefs;
    } else if (!main[i]) {
      from = TextsFrom::kTableBehind;
    } else {
      language.texts = *main[i];
    }
    if (from != TextsFrom::kOwn) {
      language.texts = item.own_texts;
      if (in_use) language.female = (*in_use)[i].first.female;
      language.missing.fill(true);
    }
    for (size_t k = 0; k < language.texts.size(); ++k) {
      if (language.texts[k].empty()) language.missing[k] = true;
      // The female wording of a text as the table holds it; a text the modder changed has none
      // (a save gives both tables the new text).
      if (from == TextsFrom::kOwn && female[i] && (*female[i])[k] != language.texts[k] &&
          (!source.in_use || (main[i] && (*main[i])[k] == language.texts[k]))) {
        language.female[k] = (*female[i])[k];
      }
    }
    out.emplace_back(std::move(language), from);
  }
  return out;
}

// The mod's languages and every item's texts in each (items[i].languages), and where each
// item's texts came from (from[i][language]).
struct ChosenTexts {
  std::vector<ModItem> items;
  std::vector<std::vector<TextsFrom>> from;
};

Result<ChosenTexts> ChooseTexts(FileSystem& fs, const GameLayout& layout,
                                const LayoutOptions& options, const std::vector<ItemForMod>& items,
                                const std::vector<std::string>& chosen) {
  ChosenTexts out;
  for (const ItemForMod& item : items) {
    out.items.push_back({item.item_name, item.item_path, item.item_bytes, {}});
  }
  out.from.resize(items.size());
  auto add = [&](const std::string& name, LanguageTexts texts, const std::string& locale) {
    for (size_t i = 0; i < items.size(); ++i) {
      texts[i].first.locale = locale;
      texts[i].first.name = name;
      out.items[i].languages.push_back(std::move(texts[i].first));
      out.from[i].push_back(texts[i].second);
    }
  };

  if (!layout.enhanced_edition) {
    if (chosen.size() > 1) {
      return Status::Error("An original game has one language; name at most one.");
    }
    const std::string name = chosen.empty()
                                 ? ModLanguageForOriginalGame(layout.encoding, options.user_locale)
                                 : ModLanguageForLocale(chosen[0]);
    const auto encoding = TextEncoding::Named(layout.encoding);
    const std::string code_page = encoding && !encoding->is_utf8() ? layout.encoding : "";
    VARNELLE_ASSIGN_OR_RETURN(
        auto texts, ItemsInLanguage(fs, {"", layout.dialogue, layout.dialogue_female, true}, items,
                                    code_page, nullptr));
    add(name, std::move(texts), "");
    return out;
  }

  // The languages to write, with their tables, spelled as the game's folders are.
  auto in_use = [&](const LanguageTables& l) {
    return SameNameIgnoringCase(l.locale, layout.locale);
  };
  std::vector<const LanguageTables*> tables;
  if (chosen.empty()) {
    for (const LanguageTables& l : layout.languages) {
      if (in_use(l)) tables.push_back(&l);
    }
    for (const LanguageTables& l : layout.languages) {
      if (!in_use(l)) tables.push_back(&l);
    }
  } else {
    for (const std::string& wanted : chosen) {
      auto found = std::find_if(
          layout.languages.begin(), layout.languages.end(),
          [&](const LanguageTables& l) { return SameNameIgnoringCase(l.locale, wanted); });
      if (found == layout.languages.end()) {
        return Status::Error("The game has no language " + wanted + " (it has " +
                             JoinAll(layout.locales) + ").");
      }
      if (std::find(tables.begin(), tables.end(), &*found) != tables.end()) {
        return Status::Error("The language " + wanted + " is named twice.");
      }
      tables.push_back(&*found);
    }
  }

  // The language in use first: the texts an item lacks in another language are borrowed from it.
  std::optional<LanguageTexts> own;
  for (const LanguageTables& l : layout.languages) {
    if (!in_use(l)) continue;
    VARNELLE_ASSIGN_OR_RETURN(
        own, ItemsInLanguage(fs, {l.locale, l.main, l.female, true}, items, "", nullptr));
    break;
  }
  // The texts of each language written so far, for every item.
  std::vector<std::vector<std::pair<PackageTexts, std::array<std::optional<std::string>, 4>>>>
      written;
  std::vector<std::string> names;
  for (const LanguageTables* table : tables) {
    const std::string& locale = table->locale;
    LanguageTexts texts;
    if (in_use(*table) && own) {
      texts = *own;
    } else {
      VARNELLE_ASSIGN_OR_RETURN(texts, ItemsInLanguage(fs, {locale, table->main, table->female},
                                                       items, "", own ? &*own : nullptr));
    }
    std::vector<std::pair<PackageTexts, std::array<std::optional<std::string>, 4>>> these;
    for (const auto& [language, from] : texts) these.emplace_back(language.texts, language.female);
    // A player of this language is as well served by a language before it that has the same
    // texts for every item.
    if (chosen.empty() && std::find(written.begin(), written.end(), these) != written.end()) {
      continue;
    }
    // Two locales the installer's names do not tell apart keep their own codes.
    std::string name = ModLanguageForLocale(locale);
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      name = locale;
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    written.push_back(std::move(these));
    names.push_back(name);
    add(name, std::move(texts), locale);
  }
  return out;
}

// Whether `folder` is a mod of the name `mod_name`: a folder that holds <mod_name>.tp2.
Result<bool> IsModFolder(FileSystem& fs, const std::string& folder, const std::string& mod_name) {
  if (!fs.IsFolder(folder)) return false;
  VARNELLE_ASSIGN_OR_RETURN(const std::vector<FolderEntry> entries, fs.ListFolder(folder));
  return !FindEntry(entries, mod_name + ".tp2", false).empty();
}

// Whether what is at `path` (`depth` folders below a mod folder) holds nothing but what an
// export writes: the script, the readme, items, and the translation files under tra/ ; no link.
Result<bool> HoldsOnlyWhatAnExportWrites(FileSystem& fs, const std::string& path,
                                         const std::string& mod_name, int depth) {
  VARNELLE_ASSIGN_OR_RETURN(const std::string leads_to, fs.ReadLink(path));
  if (leads_to != path || !fs.IsFolder(path)) return false;
  VARNELLE_ASSIGN_OR_RETURN(const std::vector<FolderEntry> entries, fs.ListFolder(path));
  for (const FolderEntry& entry : entries) {
    const std::string& name = entry.name;
    bool expected = false;
    switch (depth) {
      case 0:  // the mod's folder
        expected = entry.is_folder
                       ? SameNameIgnoringCase(name, "tra")
                       : SameNameIgnoringCase(name, mod_name + ".tp2") ||
                             SameNameIgnoringCase(name, "readme.txt") ||
                             (name.size() > 4 &&
                              SameNameIgnoringCase(name.substr(name.size() - 4), ".itm"));
        break;
      case 1:  // tra: a folder per language
        expected = entry.is_folder;
        break;
      case 2:  // tra/<language>
        expected = entry.is_folder ? SameNameIgnoringCase(name, "utf8")
                                   : SameNameIgnoringCase(name, "setup.tra");
        break;
      default:  // tra/<language>/utf8
        expected = !entry.is_folder && SameNameIgnoringCase(name, "setup.tra");
        break;
    }
    if (!expected) return false;
    const std::string inside = JoinPath(path, name);
    if (entry.is_folder) {
      VARNELLE_ASSIGN_OR_RETURN(const bool ours,
                                HoldsOnlyWhatAnExportWrites(fs, inside, mod_name, depth + 1));
      if (!ours) return false;
    } else {
      VARNELLE_ASSIGN_OR_RETURN(const std::string file_leads_to, fs.ReadLink(inside));
      if (file_leads_to != inside) return false;
    }
  }
  return true;
}

// A mod folder being written under its temporary name: its folders and files made, then every
// file forced to the disk at once, then its folders, the deepest first.
class ModFolderWriter {
 public:
  ModFolderWriter(FileSystem& fs, std::string root) : fs_(fs), root_(std::move(root)) {}

  Status Folder(const std::string& relative) {
    const std::string path = relative.empty() ? root_ : JoinPath(root_, relative);
    VARNELLE_RETURN_IF_ERROR(fs_.CreateFolder(path));
    folders_.push_back(path);
    return Status::Ok();
  }
  Status File(const std::string& relative, const FileWriter& write) {
    const std::string path = JoinPath(root_, relative);
    VARNELLE_ASSIGN_OR_RETURN(auto file, fs_.CreateNew(path));
    files_.push_back(path);
    VARNELLE_RETURN_IF_ERROR(write(*file));
    return file->Close();
  }
  Status Text(const std::string& relative, const std::string& text) {
    return File(relative, [&](WritableFile& out) { return out.Append(text); });
  }
  Status Sync() {
    VARNELLE_RETURN_IF_ERROR(fs_.SyncFiles(files_));
    for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
      VARNELLE_RETURN_IF_ERROR(fs_.SyncFolder(*folder));
    }
    return Status::Ok();
  }

 private:
  FileSystem& fs_;
  std::string root_;
  std::vector<std::string> files_;
  std::vector<std::string> folders_;  // in the order they were made
};

// The translation files of a mod, one per language, and the numbers of every item's texts in
// them: a text (its wording in every language, female ones included) several items or slots
// share is written once, numbered in item order.
struct Translations {
  std::vector<std::array<int, 4>> numbers;  // per item
  std::vector<std::string> files;           // per language
  std::vector<std::string> utf8_files;      // per language, of code page texts; else ""
};

Result<Translations> TranslationsOf(const std::vector<ModItem>& items) {
  const size_t languages = items.front().languages.size();
  Translations out;
  std::map<std::vector<ModText>, int> numbered;
  std::vector<std::pair<size_t, size_t>> first;  // the item and slot of each number
  for (size_t i = 0; i < items.size(); ++i) {
    std::array<int, 4> numbers{};
    for (size_t k = 0; k < numbers.size(); ++k) {
      std::vector<ModText> key;
      key.reserve(languages);
      for (const ModLanguage& language : items[i].languages) {
        key.push_back({language.texts[k], language.female[k]});
      }
      auto [at, added] = numbered.try_emplace(std::move(key), static_cast<int>(first.size()) + 1);
      if (added) first.emplace_back(i, k);
      numbers[k] = at->second;
    }
    out.numbers.push_back(numbers);
  }

  for (size_t l = 0; l < languages; ++l) {
    const ModLanguage& named = items.front().languages[l];
    std::optional<TextEncoding> code_page;
    if (!named.code_page.empty()) {
      code_page = TextEncoding::Named(named.code_page);
      if (!code_page) {
        return Status::Error("the texts' encoding " + named.code_page +
                             " is not one Varnelle knows.");
      }
    }
    std::string file;
    std::string utf8_file;
    for (size_t n = 0; n < first.size(); ++n) {
      const auto [i, k] = first[n];
      const ModLanguage& language = items[i].languages[l];
      ModText text{language.texts[k], language.female[k]};
      auto line = ModTranslationLine(static_cast<int>(n + 1), text);
      if (line && code_page) {
        text.text = code_page->ToUtf8(text.text);
        if (text.female) text.female = code_page->ToUtf8(*text.female);
        auto utf8_line = ModTranslationLine(static_cast<int>(n + 1), text);
        if (utf8_line) {
          utf8_file += *utf8_line;
        } else {
          line = utf8_line;
        }
      }
      if (!line) {
        return Status::Error(ModLanguageTitle(language.name) +
                             (items.size() > 1 ? ", " + items[i].item_name : "") + ": The " +
                             std::string(kSlotNames[k]) +
                             " cannot be written for the installer: " + line.message() + ".");
      }
      file += *line;
    }
    out.files.push_back(std::move(file));
    out.utf8_files.push_back(std::move(utf8_file));
  }
  return out;
}

// What the script and the readme say of `mod`, every name checked, and its translation files.
Result<ModDescription> DescribeMod(const ModOfItems& mod, Translations& translations) {
  VARNELLE_RETURN_IF_ERROR(CheckModName(mod.mod_name));
  if (mod.items.empty()) return Status::Error("it has no item.");
  const std::vector<ModLanguage>& languages = mod.items.front().languages;
  if (languages.empty()) return Status::Error("it has no language.");
  ModDescription description{mod.mod_name, {}, mod.author, {}};
  for (const ModLanguage& language : languages) {
    description.languages.push_back(language.name);
    description.utf8_for_enhanced_editions |= !language.code_page.empty();
  }
  for (const ModItem& item : mod.items) {
    VARNELLE_ASSIGN_OR_RETURN(const std::string name, ModItemName(item.item_name));
    if (std::any_of(description.items.begin(), description.items.end(),
                    [&](const ModItemEntry& before) { return before.name == name; })) {
      return Status::Error(name + ".ITM is named twice.");
    }
    const bool same_languages =
        std::equal(item.languages.begin(), item.languages.end(), languages.begin(), languages.end(),
                   [](const ModLanguage& a, const ModLanguage& b) {
                     return a.name == b.name && a.code_page == b.code_page;
                   });
    if (!same_languages) {
      return Status::Error("the languages of " + item.item_name +
                           " are not those of the other items.");
    }
    // The readme names the item in the modder's own language.
    const ModLanguage& own = item.languages.front();
    const auto code_page = TextEncoding::Named(own.code_page.empty() ? "UTF-8" : own.code_page);
    description.items.push_back(
        {name, {}, code_page ? code_page->ToUtf8(own.texts[1]) : own.texts[1]});
  }
  VARNELLE_ASSIGN_OR_RETURN(translations, TranslationsOf(mod.items));
  for (size_t i = 0; i < mod.items.size(); ++i) {
    description.items[i].strings = translations.numbers[i];
  }
  return description;
}

// The length of each item's file, which can be read (0 for an item of the archives). Each is
// opened again when it is copied, so that a mod of many items never holds many files open.
Result<std::vector<uint64_t>> ItemLengths(FileSystem& fs, const ModOfItems& mod) {
  std::vector<uint64_t> lengths(mod.items.size());
  for (size_t i = 0; i < mod.items.size(); ++i) {
    if (mod.items[i].item_bytes) continue;
    VARNELLE_ASSIGN_OR_RETURN(const auto file, fs.OpenForReading(mod.items[i].item_path));
    VARNELLE_ASSIGN_OR_RETURN(lengths[i], file->Size());
  }
  return lengths;
}

// What is where the mod goes, and what the export may do with it.
struct ModPlace {
  bool in_place = false;       // a mod folder of the name, to replace
  bool set_aside = false;      // none, but one set aside by an export cut short, to replace
  bool fresh_left = false;     // a new folder an export cut short left half-written
  bool old_to_remove = false;  // under the old name, what a finished export left
};

// Checks the folder the mod goes into: a folder that may be written, no game folder's own, and
// under the mod's name and the temporary ones only what an export may replace or remove.
Result<ModPlace> CheckModPlace(FileSystem& fs, const ModOfItems& mod) {
  VARNELLE_RETURN_IF_ERROR(CheckFolderToWriteIn(fs, mod.folder));
  if (!fs.IsWritable(mod.folder)) {
    return Status::Error("the folder " + mod.folder + " is read-only.");
  }

  // A game folder's own folders are the game's: none is ever a mod's place, nor its name.
  const std::string folder_name = DisplayName(WithoutFinalSeparators(mod.folder));
  if (IsGameOwnFolderName(folder_name)) {
    const std::string above = FolderOf(WithoutFinalSeparators(mod.folder));
    if (auto entries = fs.ListFolder(above.empty() ? "." : above);
        entries && !FindEntry(*entries, "chitin.key", false).empty()) {
      return Status::Error(mod.folder + " is the game's own folder " + folder_name +
                           "; a mod goes into the game folder or elsewhere.");
    }
  }
  VARNELLE_ASSIGN_OR_RETURN(const std::vector<FolderEntry> entries, fs.ListFolder(mod.folder));
  if (IsGameOwnFolderName(mod.mod_name) && !FindEntry(entries, "chitin.key", false).empty()) {
    return Status::Error(mod.folder + " is a game folder, whose own folder " + mod.mod_name +
                         " is no mod's; choose another mod name.");
  }

  const std::string target = ModFolderPath(mod);
  const std::string fresh = NewFolderFor(target);
  const std::string old = OldFolderFor(target);
  ModPlace place;
  place.in_place = fs.Exists(target);
  if (place.in_place) {
    VARNELLE_ASSIGN_OR_RETURN(const bool is_mod, IsModFolder(fs, target, mod.mod_name));
    if (!is_mod) {
      return Status::Error(mod.mod_name + " in " + mod.folder + " is not a mod (it holds no " +
                           mod.mod_name +
                           ".tp2), so it is never replaced; choose another mod name or folder.");
    }
  }
  // What is left under the temporary names goes only when an export made it: the new folder
  // half-written; under the old name, a mod folder set aside, or what an export left of one.
  auto not_ours = [&](const std::string& path) {
    return Status::Error(DisplayName(path) + " in " + mod.folder +
                         " was not made by an export of this mod, so it is left alone; move it "
                         "away and export again.");
  };
  if (fs.Exists(old)) {
    VARNELLE_ASSIGN_OR_RETURN(const bool old_is_mod, IsModFolder(fs, old, mod.mod_name));
    // An export cut short between its two renames left the mod folder set aside, with none in
    // its place: that is the modder's mod folder still, under another name.
    place.set_aside = old_is_mod && !place.in_place;
    place.old_to_remove = old_is_mod && place.in_place;
    if (!old_is_mod) {
      VARNELLE_ASSIGN_OR_RETURN(place.old_to_remove,
                                HoldsOnlyWhatAnExportWrites(fs, old, mod.mod_name, 0));
      // A folder of that name the export did not make is no business of it, unless the mod
      // folder must be set aside under its name.
      if (!place.old_to_remove && place.in_place) return not_ours(old);
    }
  }
  place.fresh_left = fs.Exists(fresh);
  if (place.fresh_left) {
    VARNELLE_ASSIGN_OR_RETURN(const bool ours,
                              HoldsOnlyWhatAnExportWrites(fs, fresh, mod.mod_name, 0));
    if (!ours) return not_ours(fresh);
  }
  if ((place.in_place || place.set_aside) && !mod.replace) {
    return Status::Error(mod.mod_name + " already exists in " + mod.folder +
                         (place.set_aside ? ", set aside as " + DisplayName(old) +
                                                " by an export that was cut short"
                                          : "") +
                         (mod.how_to_replace.empty() ? "." : "; " + mod.how_to_replace + "."));
  }
  return place;
}

// The mod's folder written whole at `folder` and forced to the disk.
Status WriteModFolder(FileSystem& fs, const std::string& folder, const ModOfItems& mod,
                      const ModDescription& description, const Translations& translations,
                      const std::vector<uint64_t>& item_lengths) {
  ModFolderWriter writer(fs, folder);
  VARNELLE_RETURN_IF_ERROR(writer.Folder(""));
  VARNELLE_RETURN_IF_ERROR(writer.Text(mod.mod_name + ".tp2", ModInstallerScript(description)));
  for (size_t i = 0; i < mod.items.size(); ++i) {
    const ModItem& item = mod.items[i];
    VARNELLE_RETURN_IF_ERROR(
        writer.File(description.items[i].name + ".ITM", [&](WritableFile& out) -> Status {
          if (item.item_bytes) return out.Append(*item.item_bytes);
          VARNELLE_ASSIGN_OR_RETURN(const auto in, fs.OpenForReading(item.item_path));
          return out.AppendFrom(*in, 0, item_lengths[i]);
        }));
  }
  VARNELLE_RETURN_IF_ERROR(writer.Text("readme.txt", ModReadme(description)));
  VARNELLE_RETURN_IF_ERROR(writer.Folder("tra"));
  const std::vector<ModLanguage>& languages = mod.items.front().languages;
  for (size_t l = 0; l < languages.size(); ++l) {
    const std::string language = JoinPath("tra", languages[l].name);
    VARNELLE_RETURN_IF_ERROR(writer.Folder(language));
    VARNELLE_RETURN_IF_ERROR(writer.Text(JoinPath(language, "setup.tra"), translations.files[l]));
    if (!languages[l].code_page.empty()) {
      const std::string utf8 = JoinPath(language, "utf8");
      VARNELLE_RETURN_IF_ERROR(writer.Folder(utf8));
      VARNELLE_RETURN_IF_ERROR(
          writer.Text(JoinPath(utf8, "setup.tra"), translations.utf8_files[l]));
    }
  }
  return writer.Sync();
}

}  // namespace

Result<std::vector<ModItem>> ModItemsOf(FileSystem& fs, const GameLayout& layout,
                                        const LayoutOptions& options,
                                        const std::vector<ItemForMod>& items,
                                        const std::vector<std::string>& chosen) {
  VARNELLE_ASSIGN_OR_RETURN(ChosenTexts texts, ChooseTexts(fs, layout, options, items, chosen));
  return std::move(texts.items);
}

Result<std::vector<ModLanguage>> ModLanguagesOf(FileSystem& fs, const GameLayout& layout,
                                                const LayoutOptions& options,
                                                const std::optional<ItemRefs>& refs,
                                                const PackageTexts& own_texts,
                                                const std::vector<std::string>& chosen) {
  VARNELLE_ASSIGN_OR_RETURN(
      ChosenTexts texts, ChooseTexts(fs, layout, options,
                                     {ItemForMod{"", "", std::nullopt, refs, own_texts}}, chosen));
  // A language named for one item must hold its texts.
  for (size_t l = 0; !chosen.empty() && l < texts.from[0].size(); ++l) {
    const std::string& locale = texts.items[0].languages[l].locale;
    switch (texts.from[0][l]) {
      case TextsFrom::kOwn:
        break;
      case TextsFrom::kForeignRefs:
        return Status::Error("The item's texts in " + locale +
                             " are not known: its references belong to another game until it "
                             "is saved.");
      case TextsFrom::kTableBehind:
        return Status::Error("The table of " + locale + " does not hold the item's texts.");
    }
  }
  return std::move(texts.items[0].languages);
}

ModOfItems ModOfOneItem(const ModToWrite& mod) {
  return {mod.folder,
          mod.mod_name,
          {{mod.item_name, mod.item_path, mod.item_bytes, mod.languages}},
          mod.author,
          mod.replace,
          mod.how_to_replace};
}

std::string ModFolderPath(const ModOfItems& mod) { return JoinPath(mod.folder, mod.mod_name); }
std::string ModFolderPath(const ModToWrite& mod) { return JoinPath(mod.folder, mod.mod_name); }

Status RemoveTree(FileSystem& fs, const std::string& path) {
  VARNELLE_ASSIGN_OR_RETURN(const std::string leads_to, fs.ReadLink(path));
  if (leads_to != path || !fs.IsFolder(path)) return fs.Remove(path);
  VARNELLE_ASSIGN_OR_RETURN(const std::vector<FolderEntry> entries, fs.ListFolder(path));
  for (const FolderEntry& entry : entries) {
    VARNELLE_RETURN_IF_ERROR(RemoveTree(fs, JoinPath(path, entry.name)));
  }
  return fs.RemoveFolder(path);
}

Result<ModWritten> ExportMod(FileSystem& fs, const ModToWrite& mod) {
  return ExportMod(fs, ModOfOneItem(mod));
}

Result<ModWritten> ExportMod(FileSystem& fs, const ModOfItems& mod) {
  auto fail = [&](const Status& cause) {
    return Status::Error("The mod " + mod.mod_name + " was not written: " + cause.message());
  };
  // Everything the mod needs, before anything is written.
  Translations translations;
  auto description = DescribeMod(mod, translations);
  if (!description) return fail(description.status());
  auto item_lengths = ItemLengths(fs, mod);
  if (!item_lengths) return fail(item_lengths.status());
  auto place = CheckModPlace(fs, mod);
  if (!place) return fail(place.status());

  // Leftovers of an export that was cut short go first: the new folder half-written, and the old
  // one a finished export put aside but did not delete.
  const std::string target = ModFolderPath(mod);
  const std::string fresh = NewFolderFor(target);
  const std::string old = OldFolderFor(target);
  if (place->fresh_left) {
    if (Status st = RemoveTree(fs, fresh); !st.ok()) return fail(st);
  }
  if (place->old_to_remove) {
    if (Status st = RemoveTree(fs, old); !st.ok()) return fail(st);
  }

  // The whole mod under its temporary name, forced to the disk, then renamed into place, the
  // old one set aside first and put back when that fails.
  Status st = WriteModFolder(fs, fresh, mod, *description, translations, *item_lengths);
  if (st.ok() && place->in_place) st = fs.Rename(target, old);
  if (st.ok()) {
    st = fs.Rename(fresh, target);
    if (!st.ok() && place->in_place) {
      if (Status back = fs.Rename(old, target); !back.ok()) {
        (void)RemoveTree(fs, fresh);
        return fail(Status::Error(st.message() + "; the old mod folder is now " +
                                  DisplayName(old) + ": " + back.message()));
      }
    }
  }
  if (!st.ok()) {
    (void)RemoveTree(fs, fresh);
    return fail(st);
  }

  ModWritten written{target, {}};
  if (Status synced = fs.SyncFolder(FolderForSync(target)); !synced.ok()) {
    written.notes.push_back("The mod is written, but a power cut soon could still undo it: " +
                            synced.message());
  }
  if (place->in_place || place->set_aside) {
    if (Status removed = RemoveTree(fs, old); !removed.ok()) {
      written.notes.push_back("The old mod folder is left as " + DisplayName(old) +
                              "; delete it by hand: " + removed.message());
    }
  }
  return written;
}

std::string ModContentsSentence(const ModOfItems& mod) {
  std::string languages;
  if (!mod.items.empty()) {
    for (const ModLanguage& language : mod.items.front().languages) {
      if (!languages.empty()) languages += ", ";
      languages += ModLanguageTitle(language.name);
    }
  }
  if (mod.items.size() == 1) {
    return mod.items.front().item_name + ", with its texts in " + languages;
  }
  return std::to_string(mod.items.size()) + " items, with their texts in " + languages;
}

std::string ModContentsSentence(const ModToWrite& mod) {
  return ModContentsSentence(ModOfOneItem(mod));
}

Result<ItemForMod> ItemForModOf(const OpenedItem& item) {
  ItemForMod mod_item;
  mod_item.item_name = item.name;
  mod_item.item_path = item.path;
  mod_item.item_bytes = item.archive_bytes;
  ItemRefs refs{};
  for (size_t k = 0; k < 4; ++k) {
    if (item.texts[k].missing == MissingText::kUnreadable) return Status::Error(item.texts[k].why);
    mod_item.own_texts[k] = item.texts[k].bytes;
    refs[k] = item.texts[k].strref;
  }
  mod_item.refs = refs;
  return mod_item;
}

bool ModChoicesComplete(const std::string& mod_name, std::string_view folder) {
  return CheckModName(mod_name).ok() &&
         folder.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

std::string ReplaceQuestion(std::string_view name, std::string_view folder) {
  return std::string(name) + " already exists in " + std::string(folder) + ".\nReplace it?";
}

}  // namespace varnelle
