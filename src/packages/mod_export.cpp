#include "packages/mod_export.h"

#include <algorithm>
#include <memory>

#include "packages/mod_files.h"
#include "platform/file_toolkit.h"
#include "strings/string_index.h"

namespace varnelle {
namespace {

// The names the mod's folder is written under, and the old one set aside under, beside its
// place. A mod's name holds no '.', so no other mod has them.
std::string NewFolderFor(const std::string& path) { return path + ".varnelle-new"; }
std::string OldFolderFor(const std::string& path) { return path + ".varnelle-old"; }

std::string JoinAll(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

// The texts at `refs` in `table`, one language's dialogue table; a reference of no string (-1)
// gives an empty text. nullopt when the table ends before a string the item names: that
// language's table is behind the others and holds no texts of the item.
Result<std::optional<PackageTexts>> TextsInLanguage(FileSystem& fs, const LanguageTables& table,
                                                    const ItemRefs& refs) {
  auto read = ReadStringsDirectly(fs, table.main, {refs[0], refs[1], refs[2], refs[3]});
  if (!read) {
    return Status::Error("The texts in " + table.locale + " could not be read: " + read.message());
  }
  PackageTexts texts;
  for (size_t k = 0; k < texts.size(); ++k) {
    if (!(*read)[k] && refs[k] >= 0) return std::optional<PackageTexts>();
    texts[k] = (*read)[k].value_or("");
  }
  return std::optional<PackageTexts>(std::move(texts));
}

// A mod folder being written under its temporary name.
class ModFolderWriter {
 public:
  ModFolderWriter(FileSystem& fs, std::string root) : fs_(fs), root_(std::move(root)) {}

  Status Folder(const std::string& relative) {
    return fs_.CreateFolder(relative.empty() ? root_ : JoinPath(root_, relative));
  }
  Status File(const std::string& relative, const FileWriter& write) {
    return WriteNewFile(fs_, JoinPath(root_, relative), write);
  }
  Status Text(const std::string& relative, const std::string& text) {
    return File(relative, [&](WritableFile& out) { return out.Append(text); });
  }
  Status Sync(const std::string& relative) {
    return fs_.SyncFolder(relative.empty() ? root_ : JoinPath(root_, relative));
  }

 private:
  FileSystem& fs_;
  std::string root_;
};

}  // namespace

Result<std::vector<ModLanguage>> ModLanguagesOf(FileSystem& fs, const GameLayout& layout,
                                                const LayoutOptions& options,
                                                const std::optional<ItemRefs>& refs,
                                                const PackageTexts& own_texts,
                                                const std::vector<std::string>& chosen) {
  if (!layout.enhanced_edition) {
    if (chosen.size() > 1) {
      return Status::Error("An original game has one language; name at most one.");
    }
    const std::string name = chosen.empty()
                                 ? ModLanguageForOriginalGame(layout.encoding, options.user_locale)
                                 : ModLanguageForLocale(chosen[0]);
    return std::vector<ModLanguage>{{"", name, own_texts}};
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

  std::vector<ModLanguage> languages;
  for (const LanguageTables* table : tables) {
    const std::string& locale = table->locale;
    ModLanguage language{locale, ModLanguageForLocale(locale), own_texts};
    if (!in_use(*table)) {
      if (!refs) {
        if (chosen.empty()) continue;
        return Status::Error("The item's texts in " + locale +
                             " are not known: its references belong to another game until it "
                             "is saved.");
      }
      VARNELLE_ASSIGN_OR_RETURN(const std::optional<PackageTexts> texts,
                                TextsInLanguage(fs, *table, *refs));
      if (!texts) {
        if (chosen.empty()) continue;
        return Status::Error("The table of " + locale + " does not hold the item's texts.");
      }
      language.texts = *texts;
    }
    if (chosen.empty() &&
        std::any_of(languages.begin(), languages.end(),
                    [&](const ModLanguage& before) { return before.texts == language.texts; })) {
      continue;  // a player of this language is as well served by the one before
    }
    // Two locales the installer's names do not tell apart keep their own codes.
    if (std::any_of(languages.begin(), languages.end(),
                    [&](const ModLanguage& before) { return before.name == language.name; })) {
      std::string code = locale;
      std::transform(code.begin(), code.end(), code.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      language.name = code;
    }
    languages.push_back(std::move(language));
  }
  return languages;
}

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
  const std::string target = ModFolderPath(mod);
  const std::string not_written = "The mod " + mod.mod_name + " was not written: ";
  auto fail = [&](const Status& cause) { return Status::Error(not_written + cause.message()); };

  // Everything the mod needs, before anything is written.
  if (Status st = CheckModName(mod.mod_name); !st.ok()) return fail(st);
  auto item_name = ModItemName(mod.item_name);
  if (!item_name) return fail(item_name.status());
  if (mod.languages.empty()) return fail(Status::Error("it has no language."));
  ModDescription description{mod.mod_name, *item_name, mod.author, {}};
  std::vector<std::string> translations;
  for (const ModLanguage& language : mod.languages) {
    auto tra = ModTranslationFile(language.texts);
    if (!tra) return fail(Status::Error(ModLanguageTitle(language.name) + ": " + tra.message()));
    description.languages.push_back(language.name);
    translations.push_back(std::move(*tra));
  }
  std::unique_ptr<ReadableFile> item;
  uint64_t item_length = 0;
  if (!mod.item_bytes) {
    auto opened = fs.OpenForReading(mod.item_path);
    if (!opened) return fail(opened.status());
    item = std::move(*opened);
    auto size = item->Size();
    if (!size) return fail(size.status());
    item_length = *size;
  }
  if (Status st = CheckFolderToWriteIn(fs, mod.folder); !st.ok()) return fail(st);
  if (!fs.IsWritable(mod.folder)) {
    return fail(Status::Error("the folder " + mod.folder + " is read-only."));
  }
  const std::string fresh = NewFolderFor(target);
  const std::string old = OldFolderFor(target);
  const bool in_place = fs.Exists(target);
  // An export cut short between its two renames left the mod folder set aside, with none in its
  // place: that is the modder's mod folder still, under another name.
  const bool set_aside = !in_place && fs.Exists(old);
  const bool replacing = in_place || set_aside;
  if (replacing && !mod.replace) {
    return fail(Status::Error(
        mod.mod_name + " already exists in " + mod.folder +
        (set_aside ? ", set aside as " + DisplayName(old) + " by an export that was cut short"
                   : "") +
        (mod.how_to_replace.empty() ? "." : "; " + mod.how_to_replace + ".")));
  }

  // Leftovers of an export that was cut short go first: the new folder half-written, and the old
  // one a finished export put aside but did not delete.
  if (fs.Exists(fresh)) {
    if (Status st = RemoveTree(fs, fresh); !st.ok()) return fail(st);
  }
  if (in_place && fs.Exists(old)) {
    if (Status st = RemoveTree(fs, old); !st.ok()) return fail(st);
  }

  // The whole mod under its temporary name, forced to the disk.
  ModFolderWriter writer(fs, fresh);
  const std::string item_file = *item_name + ".ITM";
  Status st = writer.Folder("");
  if (st.ok()) st = writer.Text(mod.mod_name + ".tp2", ModInstallerScript(description));
  if (st.ok()) {
    st = writer.File(item_file, [&](WritableFile& out) {
      return mod.item_bytes ? out.Append(*mod.item_bytes) : out.AppendFrom(*item, 0, item_length);
    });
  }
  if (st.ok()) st = writer.Text("readme.txt", ModReadme(description));
  if (st.ok()) st = writer.Folder("tra");
  for (size_t i = 0; st.ok() && i < mod.languages.size(); ++i) {
    const std::string folder = JoinPath("tra", mod.languages[i].name);
    st = writer.Folder(folder);
    if (st.ok()) st = writer.Text(JoinPath(folder, "setup.tra"), translations[i]);
    if (st.ok()) st = writer.Sync(folder);
  }
  if (st.ok()) st = writer.Sync("tra");
  if (st.ok()) st = writer.Sync("");
  // Then renamed into place, the old one set aside first and put back when that fails.
  if (st.ok() && in_place) st = fs.Rename(target, old);
  if (st.ok()) {
    st = fs.Rename(fresh, target);
    if (!st.ok() && in_place) {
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
  if (replacing) {
    if (Status removed = RemoveTree(fs, old); !removed.ok()) {
      written.notes.push_back("The old mod folder is left as " + DisplayName(old) +
                              "; delete it by hand: " + removed.message());
    }
  }
  return written;
}

std::string ModContentsSentence(const ModToWrite& mod) {
  std::string languages;
  for (const ModLanguage& language : mod.languages) {
    if (!languages.empty()) languages += ", ";
    languages += ModLanguageTitle(language.name);
  }
  return mod.item_name + ", with its texts in " + languages;
}

bool ModChoicesComplete(const std::string& mod_name, std::string_view folder) {
  return CheckModName(mod_name).ok() &&
         folder.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

std::string ReplaceQuestion(std::string_view name, std::string_view folder) {
  return std::string(name) + " already exists in " + std::string(folder) + ".\nReplace it?";
}

}  // namespace varnelle
