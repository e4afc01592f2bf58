#include "strings/save.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>

#include "items/item_refs.h"
#include "platform/bytes.h"
#include "platform/file_toolkit.h"
#include "strings/dialogue_file.h"

namespace varnelle {
namespace {

constexpr char kMainScratchName[] = "DialNew.tlk";
constexpr char kFemaleScratchName[] = "DialFNew.tlk";
constexpr char kFemaleBackupName[] = "dialogF.bak";
// Offsets and sizes are 32-bit fields: no table may grow past this.
constexpr uint64_t kLargestTable = std::numeric_limits<uint32_t>::max();

// Entry flags: the entry has text; it may have a sound; its text holds tokens the game replaces.
constexpr uint16_t kFlagsText = 1;
constexpr uint16_t kFlagsSound = 2;
constexpr uint16_t kFlagsTokens = 4;

// One table of the save, as the checks found it.
struct Table {
  std::string name;     // as the game names it (it may be a link)
  std::string shown;    // as messages name it: "dialog.tlk", or "fr_FR/dialog.tlk" among languages
  std::string target;   // the file the name leads to: the file replaced
  std::string scratch;  // the new table, written beside the target
  std::string backup;   // the previous table, kept beside the name
  size_t language = 0;  // 0: the language edited; then the other languages in the order given
  bool female = false;
  std::unique_ptr<ReadableFile> file;
  // Of the file read (its stamp taken before it was opened), to tell whether it is still the one
  // in place.
  TableFingerprint fingerprint;
  DialogueHeader header;
  uint64_t data_size = 0;  // bytes of string data
  // Entries taken from the longest table's tail to bring this one in step, whole entries as
  // they stand there, then their strings' lengths and offsets in that table's string data.
  std::string tail_entries;
  // The table's own texts at the item's old strrefs; nullopt where it has no such strref.
  std::array<std::optional<std::string>, 4> old_texts;
  // The four strings this table takes.
  std::array<std::string, 4> texts;

  const std::string& Shown() const { return shown; }
  uint32_t TailCount() const { return static_cast<uint32_t>(tail_entries.size() / kEntrySize); }
};

struct Plan {
  // The edited language's main table first, then its female table, then the other languages'
  // tables, each language's main table before its female one. A name that leads to a table
  // already among them is not one more table.
  std::vector<Table> tables;
  std::vector<std::string> locales;  // by language index
  // By language index: where its main table is among `tables` (another language's, when its
  // name leads to that one's file).
  std::vector<size_t> main_of;
  size_t source = 0;                 // the longest table: where a shorter one's tail comes from
  uint32_t count = 0;                // entries every table holds before the four new ones
  std::vector<std::string> notes;
  ItemRefs refs_before{};  // the item's references, read under the lock
  bool changed_any = false;
  // By language index: kept its own wording of a changed text; kept the same old text as the
  // language edited showed.
  std::vector<bool> kept_own;
  std::vector<bool> kept_same;
  std::array<bool, 4> same_slots{};

  const Table* EditedFemale() const {
    return tables.size() > 1 && tables[1].language == 0 ? &tables[1] : nullptr;
  }
  const Table& MainOf(size_t language) const { return tables[main_of[language]]; }
};

// Opens one table and reads its header; nothing is written.
Result<Table> OpenTable(FileSystem& fs, const std::string& name, const std::string& locale,
                        const char* scratch_name, const char* backup_name) {
  Table t;
  t.name = name;
  t.shown = locale.empty() ? DisplayName(name) : locale + "/" + DisplayName(name);
  if (!fs.Exists(name)) {
    return Status::Error(t.Shown() +
                         " was not found in the game folder, so there is nowhere to save the "
                         "texts.");
  }
  // The system names the file alone; among languages, each has a dialog.tlk.
  auto named = [&](const Status& st) { return NamedAs(st, name, t.Shown()); };
  auto target = fs.ResolveLinks(name);
  if (!target) return named(target.status());
  t.target = *target;
  // Stamped first: a file put in its place after the stamp, even before the open, then differs
  // from it at the last look.
  t.fingerprint.present = true;
  auto stamp = fs.Stamp(t.target);
  if (!stamp) return named(stamp.status());
  t.fingerprint.file = *stamp;
  auto file = fs.OpenForReading(t.target);
  if (!file) return named(file.status());
  t.file = std::move(*file);
  VARNELLE_ASSIGN_OR_RETURN(t.header, ReadDialogueHeader(*t.file, t.Shown()));
  t.fingerprint.entry_count_field = t.header.entry_count_field;
  t.fingerprint.string_data_offset = t.header.string_data_offset;
  t.data_size = t.header.file_size - t.header.string_data_offset;
  t.scratch = MatchCaseOnDisk(fs, JoinPath(FolderOf(t.target), scratch_name));
  t.backup = MatchCaseOnDisk(fs, JoinPath(FolderOf(name), backup_name));
  return t;
}

// The main table must be the one the index describes.
Status CheckAgainstIndex(FileSystem& fs, const Table& t, const StringIndex& index) {
  if (t.header.string_data_offset == index.string_data_offset &&
      t.header.entries == index.count() &&
      static_cast<int64_t>(t.data_size) == index.string_data_size) {
    return Status::Ok();
  }
  // A file that was damaged when the program started says so again; only a valid file that
  // differs from what was read has been changed since.
  auto fresh = BuildStringIndex(fs, t.target);
  if (!fresh) return fresh.status();
  // Only a change made in the instant between the caller's last look and the save lands here:
  // the next save reads the table again first.
  return Status::Error(t.Shown() +
                       " has been changed by another program since Varnelle read it. Save "
                       "again: Varnelle reads it first.");
}

// Brings every shorter table in step: it takes the longest table's tail entries, texts and all,
// so all hold the same strrefs before the new strings go on. The longest is the edited
// language's main table when it is among them.
Status PlanInStep(Plan& plan) {
  for (const Table& t : plan.tables) plan.count = std::max(plan.count, t.header.entries);
  for (size_t i = 0; i < plan.tables.size(); ++i) {
    if (plan.tables[i].header.entries == plan.count) {
      plan.source = i;
      break;
    }
  }
  const Table& longer = plan.tables[plan.source];
  std::vector<std::string> short_tables;
  uint32_t missing = 0;
  for (Table& t : plan.tables) {
    if (t.header.entries == plan.count) continue;
    const uint32_t first = t.header.entries;
    const uint32_t n = plan.count - first;
    t.tail_entries.assign(size_t{n} * kEntrySize, '\0');
    VARNELLE_RETURN_IF_ERROR(
        longer.file->ReadAt(kDialogueHeaderSize + uint64_t{first} * kEntrySize, t.tail_entries));
    for (uint32_t k = 0; k < n; ++k) {
      const EntrySpan span = ReadEntrySpan(
          std::string_view(t.tail_entries).substr(size_t{k} * kEntrySize, kEntrySize));
      if (!span.FitsIn(longer.data_size)) return StringRunsPastTheEnd(longer.Shown(), first + k);
    }
    short_tables.push_back(t.Shown());
    missing = n;
  }
  if (short_tables.size() == 1) {
    plan.notes.push_back(short_tables[0] + " held " + std::to_string(missing) + " string" +
                         (missing == 1 ? "" : "s") + " fewer than " + longer.Shown() + "; " +
                         (missing == 1 ? "it was" : "they were") + " copied into it from " +
                         longer.Shown() + ", so both tables hold the same strings again.");
  } else if (short_tables.size() > 1) {
    plan.notes.push_back(ListedAsWords(short_tables) + " held fewer strings than " + longer.Shown() +
                         "; the missing ones were copied into them from " + longer.Shown() +
                         ", so every table holds the same strings again.");
  }
  return Status::Ok();
}

// The table's own texts at the item's old strrefs, read from its entries.
Status ReadOldTexts(Table& t, const ItemRefs& refs) {
  for (size_t k = 0; k < refs.size(); ++k) {
    if (refs[k] < 0 || static_cast<uint32_t>(refs[k]) >= t.header.entries) continue;
    std::string entry(kEntrySize, '\0');
    VARNELLE_RETURN_IF_ERROR(
        t.file->ReadAt(kDialogueHeaderSize + uint64_t(refs[k]) * kEntrySize, entry));
    const EntrySpan span = ReadEntrySpan(entry);
    if (!span.FitsIn(t.data_size)) return StringRunsPastTheEnd(t.Shown(), refs[k]);
    std::string text(span.length, '\0');
    if (span.length != 0) {
      VARNELLE_RETURN_IF_ERROR(
          t.file->ReadAt(t.header.string_data_offset + uint64_t{span.offset}, text));
    }
    t.old_texts[k] = std::move(text);
  }
  return Status::Ok();
}

// What a table that keeps its text in slot `k` holds there: its own text; where it has none
// (its strref lies past its end), its language's own text, else the edited language's in the
// table's own wording.
const std::string& KeptText(const Plan& plan, const Table& t, size_t k,
                            const std::string& edited_text) {
  if (t.old_texts[k]) return *t.old_texts[k];
  const Table& language_main = plan.MainOf(t.language);
  if (language_main.old_texts[k]) return *language_main.old_texts[k];
  const Table* edited_female = plan.EditedFemale();
  if (t.female && edited_female && edited_female->old_texts[k]) return *edited_female->old_texts[k];
  return edited_text;
}

// What every table takes, slot by slot (the rule is told in save.h).
void ChooseTexts(Plan& plan, const TextsToSave& request) {
  const size_t languages = plan.locales.size();
  plan.kept_own.assign(languages, false);
  plan.kept_same.assign(languages, false);
  const Table& edited = plan.tables.front();
  for (size_t k = 0; k < request.texts.size(); ++k) {
    const std::optional<std::string>& given = request.texts[k];
    const std::optional<std::string>& before = edited.old_texts[k];
    const bool changed = given && *given != before.value_or(std::string());
    const std::string edited_text = given ? *given : before.value_or(std::string());
    std::vector<bool> takes(languages, false);
    for (size_t l = 0; l < languages; ++l) {
      const Table& main = plan.MainOf(l);
      if (main.language != l) {
        // Its table is another language's file: it takes what that one takes.
        const size_t owner = main.language;
        takes[l] = takes[owner];
        plan.kept_own[l] = plan.kept_own[l] || plan.kept_own[owner];
        plan.kept_same[l] = plan.kept_same[l] || plan.kept_same[owner];
        continue;
      }
      if (l == 0) {
        takes[l] = changed;
        continue;
      }
      const OtherText other = CompareWithEdited(before, main.old_texts[k]);
      if (given && request.also.Names(plan.locales[l])) {
        takes[l] = true;
      } else if (changed) {
        takes[l] = other == OtherText::kNone ||
                   (request.also.pass_on == PassOn::kSame && other == OtherText::kSame);
        if (!takes[l] && other == OtherText::kSame) {
          plan.kept_same[l] = true;
          plan.same_slots[k] = true;
        } else if (!takes[l]) {
          plan.kept_own[l] = true;
        }
      }
    }
    for (Table& t : plan.tables) {
      if (takes[t.language]) {
        plan.changed_any = plan.changed_any || *given != t.old_texts[k].value_or(std::string());
        t.texts[k] = *given;
      } else {
        t.texts[k] = KeptText(plan, t, k, edited_text);
      }
    }
    plan.changed_any = plan.changed_any || changed;
  }
}

// Which languages took the changed texts, and the sentence that says so.
void TellLanguages(const Plan& plan, SaveOutcome& outcome) {
  if (plan.locales.size() < 2 || !plan.changed_any) return;
  std::vector<std::string> own;
  for (size_t l = 0; l < plan.locales.size(); ++l) {
    const bool kept = plan.kept_own[l] || plan.kept_same[l];
    (kept ? outcome.languages_kept : outcome.languages_took).push_back(plan.locales[l]);
    if (plan.kept_own[l]) own.push_back(plan.locales[l]);
    if (plan.kept_same[l]) outcome.languages_same.push_back(plan.locales[l]);
  }
  for (int k = 0; k < 4; ++k) {
    if (plan.same_slots[static_cast<size_t>(k)]) outcome.same_slots.push_back(k);
  }
  const size_t n = plan.locales.size();
  if (outcome.languages_kept.empty()) {
    outcome.languages_sentence = n == 2 ? "The new texts went into both languages."
                                        : "The new texts went into all " + std::to_string(n) +
                                              " languages.";
    return;
  }
  std::string said = "The new texts went into " + std::to_string(outcome.languages_took.size()) +
                     " of " + std::to_string(n) + " languages";
  if (!own.empty()) {
    said += "; " + ListedAsWords(own) +
            (own.size() == 1 ? " kept its own translation" : " kept their own translations");
  }
  const std::vector<std::string>& same = outcome.languages_same;
  if (!same.empty()) {
    said += "; " + ListedAsWords(same) +
            (same.size() == 1 ? " kept the text it shared with " : " kept the texts they shared with ") +
            plan.locales.front();
  }
  outcome.languages_sentence = said + ".";
}

uint64_t TailTextBytes(const Table& t) {
  uint64_t bytes = 0;
  for (uint32_t k = 0; k < t.TailCount(); ++k) {
    bytes += ReadU32(t.tail_entries, size_t{k} * kEntrySize + kEntryLength);
  }
  return bytes;
}

Status CheckRoom(const Table& t) {
  uint64_t added = 0;
  for (const auto& text : t.texts) added += text.size();
  const uint64_t grown =
      t.header.file_size + uint64_t{kEntrySize} * (t.TailCount() + 4) + TailTextBytes(t) + added;
  if (grown > kLargestTable) {
    return Status::Error(t.Shown() + " is too large to take four more strings (it would grow to " +
                         std::to_string(grown) + " bytes; a dialogue file holds at most " +
                         std::to_string(kLargestTable) + ").");
  }
  return Status::Ok();
}

// The copy of an archive's item in override is new: a file of that name (in any letter case)
// that appeared there since the item was opened from its archive is somebody's work, not to be
// written over.
Status CheckOverrideCopyIsNew(FileSystem& fs, const std::string& copy) {
  const std::string folder = FolderForSync(copy);
  if (!fs.IsFolder(folder)) return Status::Ok();
  VARNELLE_ASSIGN_OR_RETURN(auto there, FindNameIgnoringCase(fs, folder, DisplayName(copy)));
  if (!there) return Status::Ok();
  return Status::Error(*there +
                       " appeared in the override folder since the item was opened "
                       "from the game's archives; open it again.");
}

// Checks the item and gives its references as they are.
Result<ItemRefs> CheckItem(FileSystem& fs, const ItemToSave& item) {
  const std::string name = DisplayName(item.path);
  if (item.archive_bytes) {
    VARNELLE_ASSIGN_OR_RETURN(const ItemRefs refs, ItemRefsOf(*item.archive_bytes, name));
    VARNELLE_RETURN_IF_ERROR(CheckOverrideCopyIsNew(fs, item.path));
    const std::string folder = FolderForSync(item.path);
    // A file of the folder's name in any letter case is what the game finds: a new folder
    // beside it would hold a copy the game never loads.
    if (!fs.IsFolder(folder)) {
      VARNELLE_ASSIGN_OR_RETURN(
          auto there, FindNameIgnoringCase(fs, FolderForSync(folder), DisplayName(folder)));
      if (there && !fs.IsFolder(JoinPath(FolderForSync(folder), *there))) {
        return Status::Error(*there + " in the game folder is a file, not a folder, so " + name +
                             " cannot be written there.");
      }
    }
    VARNELLE_ASSIGN_OR_RETURN(auto link, LinkLeadingOut(fs, FolderOf(folder), item.path));
    if (link) {
      return Status::Error(*link + " is a link that leads out of the game folder, so " + name +
                           " cannot be written there.");
    }
    const std::string writable = fs.IsFolder(folder) ? folder : FolderForSync(folder);
    if (!fs.IsWritable(writable)) {
      return Status::Error("The " + DisplayName(folder) + " folder is read-only, so " + name +
                           " cannot be written there.");
    }
    return refs;
  }
  VARNELLE_ASSIGN_OR_RETURN(const ItemRefs refs, ReadItemRefs(fs, item.path));
  if (!fs.IsWritable(item.path)) {
    return Status::Error(name + " is read-only, so it cannot be pointed at new texts.");
  }
  return refs;
}

Status CheckWritable(FileSystem& fs, const Table& t) {
  if (!fs.IsWritable(t.target)) {
    return Status::Error(t.Shown() + " is read-only, so it cannot take the new texts.");
  }
  for (const std::string* file : {&t.target, &t.backup}) {
    const std::string folder = FolderForSync(*file);
    if (fs.IsWritable(folder)) continue;
    if (folder == FolderForSync(t.name)) {
      return Status::Error("The game folder is read-only, so " + t.Shown() +
                           " cannot be replaced.");
    }
    return Status::Error("The folder " + folder + " that " + t.Shown() +
                         " leads to is read-only, so it cannot be replaced.");
  }
  return Status::Ok();
}

// The table already planned whose file `t` is too, reached by another name (a link to it, or
// a name in a folder that is a link to its folder); nullopt for a file of its own. A second hard
// link of a file counts as a file of its own: its name is replaced by a new table of its own.
Result<std::optional<size_t>> SameTableAs(FileSystem& fs, const Plan& plan, const Table& t) {
  const FileStamp& mine = t.fingerprint.file;
  for (size_t i = 0; i < plan.tables.size(); ++i) {
    const Table& other = plan.tables[i];
    if (other.target == t.target) return std::optional<size_t>(i);
    const FileStamp& theirs = other.fingerprint.file;
    if ((mine.device == 0 && mine.file == 0) || theirs.device != mine.device ||
        theirs.file != mine.file) {
      continue;
    }
    VARNELLE_ASSIGN_OR_RETURN(const std::string where, RealPath(fs, t.target));
    VARNELLE_ASSIGN_OR_RETURN(const std::string other_where, RealPath(fs, other.target));
    if (where == other_where) return std::optional<size_t>(i);
  }
  return std::optional<size_t>();
}

// Opens the tables of every language, each file once.
Status OpenTables(FileSystem& fs, const DialogueTables& tables, const StringIndex& index,
                  Plan& plan) {
  const bool languages = !tables.locale.empty() && !tables.other_languages.empty();
  std::vector<LanguageTables> all = {{tables.locale, tables.main, tables.female}};
  all.insert(all.end(), tables.other_languages.begin(), tables.other_languages.end());
  for (size_t l = 0; l < all.size(); ++l) {
    const std::string locale = languages ? all[l].locale : std::string();
    plan.locales.push_back(all[l].locale);
    VARNELLE_ASSIGN_OR_RETURN(
        Table main, OpenTable(fs, all[l].main, locale, kMainScratchName, kBackupName));
    main.language = l;
    if (l == 0) VARNELLE_RETURN_IF_ERROR(CheckAgainstIndex(fs, main, index));
    VARNELLE_ASSIGN_OR_RETURN(const auto same, SameTableAs(fs, plan, main));
    plan.main_of.push_back(same ? *same : plan.tables.size());
    if (!same) plan.tables.push_back(std::move(main));
    if (all[l].female.empty()) continue;
    VARNELLE_ASSIGN_OR_RETURN(Table female, OpenTable(fs, all[l].female, locale,
                                                      kFemaleScratchName, kFemaleBackupName));
    female.language = l;
    female.female = true;
    VARNELLE_ASSIGN_OR_RETURN(const auto same_female, SameTableAs(fs, plan, female));
    if (!same_female) plan.tables.push_back(std::move(female));
  }
  for (const Table& t : plan.tables) {
    if (t.header.entry_count_field != t.header.entries) {
      plan.notes.push_back(t.Shown() + "'s header gave its number of strings as " +
                           std::to_string(t.header.entry_count_field) + ", but it holds " +
                           std::to_string(t.header.entries) + "; the count is now right.");
    }
  }
  return Status::Ok();
}

// Everything a save needs, checked before anything is written. An item whose references are
// not the ones shown gives a plan of nothing but `found`.
Result<Plan> Check(FileSystem& fs, const DialogueTables& tables, const ItemToSave& item,
                   const TextsToSave& request, const StringIndex& index,
                   std::optional<ItemRefs>& found) {
  Plan plan;
  VARNELLE_RETURN_IF_ERROR(OpenTables(fs, tables, index, plan));
  VARNELLE_RETURN_IF_ERROR(PlanInStep(plan));
  VARNELLE_ASSIGN_OR_RETURN(const ItemRefs refs, CheckItem(fs, item));
  if (item.shown_refs && refs != *item.shown_refs) {
    found = refs;
    return plan;
  }
  plan.refs_before = refs;
  const std::optional<ItemRefs> old_refs =
      item.refs_from_another_game ? item.replaced_refs : std::optional<ItemRefs>(refs);
  if (old_refs) {
    for (Table& t : plan.tables) {
      VARNELLE_RETURN_IF_ERROR(NamedAs(ReadOldTexts(t, *old_refs), t.name, t.Shown()));
    }
  }
  ChooseTexts(plan, request);
  // A text the edited table already holds is no new one: its length stops nothing.
  const Table& edited = plan.tables.front();
  for (size_t k = 0; k < request.texts.size(); ++k) {
    const std::optional<std::string>& given = request.texts[k];
    if (given && *given != edited.old_texts[k].value_or(std::string())) {
      VARNELLE_RETURN_IF_ERROR(CheckNewText(k, *given));
    }
  }
  for (const Table& t : plan.tables) VARNELLE_RETURN_IF_ERROR(CheckRoom(t));
  for (const Table& t : plan.tables) VARNELLE_RETURN_IF_ERROR(CheckWritable(fs, t));
  return plan;
}

std::string NewEntry(uint16_t flags, uint64_t offset, uint64_t length) {
  std::string entry(kEntrySize, '\0');
  PutU16(entry, kEntryFlags, flags);
  PutU32(entry, kEntryStringOffset, static_cast<uint32_t>(offset));
  PutU32(entry, kEntryLength, static_cast<uint32_t>(length));
  return entry;
}

// The new table: the old one whole, then the tail that brings it in step, then the four new
// strings, each string placed after the last byte of the old file with its offset written out.
Status WriteTable(WritableFile& out, const Table& t, const Table& tail_source, uint32_t count) {
  const std::array<std::string, 4>& texts = t.texts;
  ReadableFile& in = *t.file;
  const uint32_t d = t.header.string_data_offset;
  const uint32_t added_entries = t.TailCount() + 4;

  std::string head(kDialogueHeaderSize, '\0');
  VARNELLE_RETURN_IF_ERROR(in.ReadAt(0, head));
  PutU32(head, kEntryCountOffset, count + 4);
  PutU32(head, kStringDataOffsetField, d + added_entries * kEntrySize);
  VARNELLE_RETURN_IF_ERROR(out.Append(head));
  VARNELLE_RETURN_IF_ERROR(out.AppendFrom(in, kDialogueHeaderSize, d - kDialogueHeaderSize));

  std::string entries;
  entries.reserve(size_t{added_entries} * kEntrySize);
  uint64_t offset = t.data_size;
  for (uint32_t k = 0; k < t.TailCount(); ++k) {
    std::string entry = t.tail_entries.substr(size_t{k} * kEntrySize, kEntrySize);
    const uint32_t length = ReadU32(entry, kEntryLength);
    PutU32(entry, kEntryStringOffset, static_cast<uint32_t>(offset));
    entries += entry;
    offset += length;
  }
  for (const std::string& text : texts) {
    const uint16_t flags = kFlagsText | kFlagsSound | (HoldsToken(text) ? kFlagsTokens : 0);
    entries += NewEntry(flags, offset, text.size());
    offset += text.size();
  }
  VARNELLE_RETURN_IF_ERROR(out.Append(entries));

  VARNELLE_RETURN_IF_ERROR(out.AppendFrom(in, d, t.data_size));
  for (uint32_t k = 0; k < t.TailCount(); ++k) {
    const uint32_t length = ReadU32(t.tail_entries, size_t{k} * kEntrySize + kEntryLength);
    const uint32_t from = ReadU32(t.tail_entries, size_t{k} * kEntrySize + kEntryStringOffset);
    if (length == 0) continue;
    VARNELLE_RETURN_IF_ERROR(out.AppendFrom(
        *tail_source.file, tail_source.header.string_data_offset + uint64_t{from}, length));
  }
  std::string joined;
  for (const auto& text : texts) joined += text;
  if (!joined.empty()) VARNELLE_RETURN_IF_ERROR(out.Append(joined));
  return Status::Ok();
}

// Where the table's next backup is made before it replaces the backup.
std::string BackupScratch(const Table& t) { return t.backup + ".new"; }

// The table as it is now, under the backup's scratch name: a second name for the table's own
// bytes (the file the name leads to, never the link); where the file system has no hard links
// (a FAT or network drive), a flushed copy. The backup itself is not touched yet.
Status MakeBackup(FileSystem& fs, const Table& t) {
  const std::string temp = BackupScratch(t);
  if (fs.Exists(temp)) VARNELLE_RETURN_IF_ERROR(fs.Remove(temp));
  if (fs.Link(t.target, temp).ok()) return Status::Ok();
  return WriteNewFile(
      fs, temp, [&](WritableFile& out) { return out.AppendFrom(*t.file, 0, t.header.file_size); });
}

// The backup becomes the table as it was read, replaced atomically.
Status PutBackupInPlace(FileSystem& fs, const Table& t) {
  const std::string temp = BackupScratch(t);
  Status st = fs.Rename(temp, t.backup);
  // A backup that already was a second name of the table stays; the rename then does nothing.
  if (fs.Exists(temp)) (void)fs.Remove(temp);
  return st;
}

// Step 5 for an item of the archives: its copy in override, written whole.
Status WriteOverrideCopy(FileSystem& fs, const ItemToSave& item, const std::array<int32_t, 4>& refs,
                         bool& written) {
  std::string bytes = *item.archive_bytes;
  for (size_t k = 0; k < refs.size(); ++k) {
    PutU32(bytes, kItemRefOffsets[k], static_cast<uint32_t>(refs[k]));
  }
  VARNELLE_RETURN_IF_ERROR(MakeFolderDurably(fs, FolderForSync(item.path)));
  // Checked again at the last moment: a mod may have put its own copy there while the tables
  // were written.
  VARNELLE_RETURN_IF_ERROR(CheckOverrideCopyIsNew(fs, item.path));
  VARNELLE_RETURN_IF_ERROR(
      ReplaceFileWhole(fs, item.path, [&](WritableFile& out) { return out.Append(bytes); }));
  written = true;
  return Status::Ok();
}

// Step 5: the item's four fields, written whole in one write.
Status PatchItem(FileSystem& fs, const std::string& item_path, const std::array<int32_t, 4>& refs,
                 bool& written) {
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForUpdate(item_path));
  std::string head(kItemMinSize, '\0');
  VARNELLE_RETURN_IF_ERROR(file->ReadAt(0, head));
  VARNELLE_RETURN_IF_ERROR(CheckItemHead(head, DisplayName(item_path)));
  for (size_t k = 0; k < refs.size(); ++k) {
    PutU32(head, kItemRefOffsets[k], static_cast<uint32_t>(refs[k]));
  }
  const uint32_t first = kItemRefOffsets.front();
  VARNELLE_RETURN_IF_ERROR(file->WriteAt(first, std::string_view(head).substr(first)));
  written = true;
  VARNELLE_RETURN_IF_ERROR(file->Sync());
  return file->Close();
}

// Under the lock no other save runs: a plain file under one of the save's own scratch names is
// what a killed save left behind, as large as the table, and goes. A link or a folder of such a
// name is nobody's scratch file; it is left to the writing, which never writes through one.
Status RemoveLeftovers(FileSystem& fs, const Plan& plan) {
  std::set<std::string> names;
  for (const Table& t : plan.tables) {
    for (const char* scratch : {kMainScratchName, kFemaleScratchName}) {
      names.insert(MatchCaseOnDisk(fs, JoinPath(FolderOf(t.target), scratch)));
    }
    names.insert(BackupScratch(t));
  }
  for (const std::string& name : names) {
    if (!fs.Exists(name) || fs.IsFolder(name)) continue;
    VARNELLE_ASSIGN_OR_RETURN(const std::string leads_to, fs.ReadLink(name));
    if (leads_to != name) continue;
    VARNELLE_RETURN_IF_ERROR(fs.Remove(name));
  }
  return Status::Ok();
}

// Another save waits for the lock, but a program that takes none (a mod installer) may have
// changed a table since the save read it; putting the new table in place would then drop what
// that program wrote. The table must still be the very file read: same name, and the same
// fingerprint (file, size, time of change, count and where its strings begin).
Status CheckStillAsRead(FileSystem& fs, const Table& t) {
  const Status changed = Status::Error("Another program changed " + t.Shown() +
                                       " while the texts were being saved, so they were not put "
                                       "in; try again.");
  VARNELLE_ASSIGN_OR_RETURN(const std::string target, fs.ResolveLinks(t.name));
  if (target != t.target) return changed;
  VARNELLE_ASSIGN_OR_RETURN(const TableFingerprint now, FingerprintTable(fs, target));
  if (now != t.fingerprint || now.file.size != t.header.file_size) return changed;
  return Status::Ok();
}

std::string NotChanged(const Plan& plan) {
  if (plan.tables.size() == 1) return plan.tables[0].Shown() + " was not changed.";
  if (plan.tables.size() == 2) {
    return plan.tables[0].Shown() + " and " + plan.tables[1].Shown() + " were not changed.";
  }
  return "No dialogue table was changed.";
}

// The index follows the main table once its new file is in place.
void GrowIndex(StringIndex& index, const Table& main, std::array<int32_t, 4>& strrefs) {
  const std::array<std::string, 4>& texts = main.texts;
  for (uint32_t k = 0; k < main.TailCount(); ++k) {
    index.Append(ReadU32(main.tail_entries, size_t{k} * kEntrySize + kEntryLength));
  }
  for (size_t k = 0; k < 4; ++k) {
    strrefs[k] = static_cast<int32_t>(index.count());
    index.Append(static_cast<uint32_t>(texts[k].size()));
  }
  index.string_data_offset += int64_t{kEntrySize} * (main.TailCount() + 4);
}

}  // namespace

bool HoldsToken(std::string_view text) {
  for (size_t open = text.find('<'); open != std::string_view::npos;
       open = text.find('<', open + 1)) {
    size_t end = open + 1;
    while (end < text.size() && ((text[end] >= 'A' && text[end] <= 'Z') ||
                                 (text[end] >= '0' && text[end] <= '9') || text[end] == '_')) {
      ++end;
    }
    if (end > open + 1 && end < text.size() && text[end] == '>') return true;
  }
  return false;
}

std::string ListedAsWords(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

bool OtherLanguages::Names(const std::string& locale) const {
  if (pass_on == PassOn::kAll) return true;
  if (pass_on != PassOn::kListed) return false;
  return std::any_of(locales.begin(), locales.end(),
                     [&](const std::string& l) { return SameNameIgnoringCase(l, locale); });
}

OtherText CompareWithEdited(const std::optional<std::string>& edited_before,
                            const std::optional<std::string>& other) {
  if (!other || other->empty()) return OtherText::kNone;
  if (edited_before && *other == *edited_before) return OtherText::kSame;
  return OtherText::kOwn;
}

Status CannotBe(const char* verb, size_t slot, const std::string& why) {
  return Status::Error("The " + std::string(kSlotNames[slot]) + " cannot be " + verb + ": " + why);
}

Status CheckNewText(size_t slot, std::string_view bytes) {
  const std::string name = kSlotNames[slot];
  if (bytes.size() > kMaxStringLength) {
    return Status::Error("The " + name + " is " + std::to_string(bytes.size()) +
                         " bytes long; the game shows no text longer than " +
                         std::to_string(kMaxStringLength) + " bytes.");
  }
  if (const size_t zero = bytes.find('\0'); zero != std::string_view::npos) {
    return Status::Error("The " + name + " holds a zero byte (at " + std::to_string(zero) +
                         "), where the game would cut the text short.");
  }
  return Status::Ok();
}

DialogueTables DialogueTablesIn(FileSystem& fs, const std::string& game_folder) {
  DialogueTables tables;
  tables.main = GameFile(fs, game_folder, kDialogueFileName);
  const std::string female = GameFile(fs, game_folder, kFemaleDialogueFileName);
  if (fs.Exists(female)) tables.female = female;
  tables.game_folder = game_folder;
  return tables;
}

namespace {

// What the lock is taken on. Not a table: each save renames a new table over the old one, so a
// lock on the old file would not keep out the save that opens the new one; nor a lock file of
// our own, which would be one more file in the user's game folder and could never be removed
// (removing a lock file races with the program about to take it). chitin.key is in every game
// folder, and neither a save nor the game ever replaces it; on Windows, where byte-range locks
// are mandatory, the range locked lies far past its end, where the game never reads. One lock
// for the whole game folder covers every table a save writes, whatever language folder it is
// in. A folder without chitin.key (tables alone) locks the folder itself.
std::string LockPath(FileSystem& fs, const DialogueTables& tables) {
  const std::string folder = tables.game_folder ? *tables.game_folder : FolderOf(tables.main);
  const std::string key = MatchCaseOnDisk(fs, JoinPath(folder, "chitin.key"));
  if (IsFile(fs, key)) return key;
  return folder.empty() ? "." : folder;
}

SaveOutcome SaveHoldingLock(FileSystem& fs, const DialogueTables& tables, const ItemToSave& item,
                            const TextsToSave& texts, StringIndex& index) {
  SaveOutcome outcome;
  const std::string& item_path = item.path;
  const std::string item_name = DisplayName(item_path);
  outcome.item_path = item_path;
  std::optional<ItemRefs> found;
  auto checked = Check(fs, tables, item, texts, index, found);
  if (found) {
    outcome.item_changed = true;
    outcome.found_refs = *found;
    outcome.status = Status::Error(item_name +
                                   " was saved by another program since Varnelle showed its "
                                   "texts. Nothing was saved.");
    return outcome;
  }
  if (checked) {
    if (Status st = RemoveLeftovers(fs, *checked); !st.ok()) checked = st;
  }
  if (!checked) {
    outcome.status = NothingSaved(checked.status());
    return outcome;
  }
  Plan& plan = *checked;
  Table& main = plan.tables[0];
  outcome.backup_path = main.backup;
  outcome.refs_before = plan.refs_before;
  if (!item.refs_from_another_game) outcome.texts_before = main.old_texts;

  // What a failure leaves of the save's own: its scratch tables and next backups, from table
  // `first` on.
  auto remove_scratch = [&](size_t first) {
    for (size_t i = first; i < plan.tables.size(); ++i) {
      const Table& t = plan.tables[i];
      for (const std::string& scratch : {t.scratch, BackupScratch(t)}) {
        if (fs.Exists(scratch)) (void)fs.Remove(scratch);
      }
    }
  };
  // Until the main table is renamed into place, a failure changes no table.
  auto fail_unchanged = [&](const std::string& message) {
    remove_scratch(0);
    outcome.status = Status::Error(message + " " + NotChanged(plan));
    return outcome;
  };
  for (const Table& t : plan.tables) {
    Status st = WriteNewFile(fs, t.scratch, [&](WritableFile& out) {
      return WriteTable(out, t, plan.tables[plan.source], plan.count);
    });
    // The new table is used as the old one was: same permissions, owner and group.
    if (st.ok()) st = fs.CopyAccess(t.target, t.scratch);
    if (!st.ok()) return fail_unchanged(NamedAs(st, t.name, t.Shown()).message() + ".");
  }
  for (const Table& t : plan.tables) {
    if (Status st = MakeBackup(fs, t); !st.ok()) {
      return fail_unchanged("Could not keep the previous " + t.Shown() + " as " +
                            DisplayName(t.backup) + ": " + st.message() + ".");
    }
  }
  for (Table& t : plan.tables) t.file.reset();
  for (const Table& t : plan.tables) {
    if (Status st = CheckStillAsRead(fs, t); !st.ok()) return fail_unchanged(st.message());
  }

  const std::string kept = main.Shown() + " now holds the four new texts, but ";
  const std::string save_again =
      " The item still shows its old texts; save again to point it at "
      "the new ones.";
  // Each table goes into place, then its backup: a backup changes only with its table.
  for (size_t i = 0; i < plan.tables.size(); ++i) {
    const Table& t = plan.tables[i];
    if (Status st = fs.Rename(t.scratch, t.target); !st.ok()) {
      if (i == 0) return fail_unchanged(st.message() + ".");
      remove_scratch(i);
      outcome.status = Status::Error(kept + t.Shown() + " could not be replaced: " + st.message() +
                                     "." + save_again);
      return outcome;
    }
    if (i == 0) {
      // The new strings are in the main table: the index follows it from here on, whatever
      // happens to the other tables or the item.
      outcome.dialogue_replaced = true;
      GrowIndex(index, main, outcome.strrefs);
    }
    if (Status st = PutBackupInPlace(fs, t); !st.ok()) {
      remove_scratch(i + 1);
      outcome.status = Status::Error(kept + "the previous " + t.Shown() + " could not be kept as " +
                                     DisplayName(t.backup) + ": " + st.message() + "." +
                                     save_again);
      return outcome;
    }
  }
  // On disk, the backups first: a backup beside a link, away from the file it keeps, is there
  // before the new table can be.
  std::vector<std::string> folders;
  auto add_folder = [&](const std::string& folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  };
  std::set<std::string> target_folders;
  for (const Table& t : plan.tables) target_folders.insert(FolderForSync(t.target));
  for (const Table& t : plan.tables) {
    if (!target_folders.count(FolderForSync(t.backup))) add_folder(FolderForSync(t.backup));
  }
  for (const std::string& folder : target_folders) add_folder(folder);
  for (const std::string& folder : folders) {
    if (Status st = fs.SyncFolder(folder); !st.ok()) {
      // Until the renames are on disk the item must not point at the new strings.
      outcome.status = Status::Error(kept + item_name +
                                     " was not changed, because the game folder could not be "
                                     "flushed to disk: " +
                                     st.message() + ". Save again to point the item at its texts.");
      return outcome;
    }
  }

  bool written = false;
  Status st = item.archive_bytes ? WriteOverrideCopy(fs, item, outcome.strrefs, written)
                                 : PatchItem(fs, item_path, outcome.strrefs, written);
  outcome.item_patched = written;
  if (!st.ok() && !written) {
    outcome.status = Status::Error(kept + item_name + " could not be changed: " + st.message() +
                                   "." + save_again);
  } else if (!st.ok()) {
    outcome.status = Status::Error(item_name +
                                   " now points at its new texts, but it could not be flushed to "
                                   "disk: " +
                                   st.message() + ".");
  }
  if (outcome.status.ok()) {
    outcome.texts = main.texts;
    outcome.notes = std::move(plan.notes);
    TellLanguages(plan, outcome);
  }
  return outcome;
}

}  // namespace

SaveOutcome PointItemAt(FileSystem& fs, const DialogueTables& tables, const ItemToSave& item,
                        const ItemRefs& refs, const StringIndex& index) {
  SaveOutcome outcome;
  outcome.item_path = item.path;
  const std::string item_name = DisplayName(item.path);
  auto found = CheckItem(fs, item);
  if (!found) {
    outcome.status = Status::Error(found.message() + " " + item_name + " was not changed.");
    return outcome;
  }
  if (item.shown_refs && *found != *item.shown_refs) {
    outcome.item_changed = true;
    outcome.found_refs = *found;
    outcome.status = Status::Error(item_name +
                                   " was saved by another program since Varnelle showed its "
                                   "texts. Nothing was changed.");
    return outcome;
  }
  const std::string table = DisplayName(tables.main);
  auto texts_at = [&](const ItemRefs& at) -> Result<std::array<std::optional<std::string>, 4>> {
    std::vector<int64_t> wanted(at.begin(), at.end());
    VARNELLE_ASSIGN_OR_RETURN(auto read, ExtractTexts(fs, tables.main, index, wanted));
    std::array<std::optional<std::string>, 4> texts;
    for (size_t k = 0; k < 4; ++k) texts[k] = std::move(read[k]);
    return texts;
  };
  for (size_t k = 0; k < 4; ++k) {
    if (refs[k] != -1 && !index.Has(refs[k])) {
      outcome.status = Status::Error(
          "The " + std::string(kSlotNames[k]) + "'s strref " + std::to_string(refs[k]) +
          " is not in " + table + ", which holds " + std::to_string(index.count()) +
          " strings; " + item_name + " was not changed.");
      return outcome;
    }
  }
  auto after = texts_at(refs);
  auto before = texts_at(*found);
  if (!after || !before) {
    outcome.status = Status::Error((after ? before.status() : after.status()).message() + " " +
                                   item_name + " was not changed.");
    return outcome;
  }
  outcome.refs_before = *found;
  if (!item.refs_from_another_game) outcome.texts_before = *before;
  std::copy(refs.begin(), refs.end(), outcome.strrefs.begin());
  bool written = false;
  const Status st = item.archive_bytes ? WriteOverrideCopy(fs, item, outcome.strrefs, written)
                                       : PatchItem(fs, item.path, outcome.strrefs, written);
  outcome.item_patched = written;
  if (!st.ok() && !written) {
    outcome.status = Status::Error(item_name + " could not be changed: " + st.message() + ".");
  } else if (!st.ok()) {
    outcome.status = Status::Error(item_name +
                                   " now points at the texts restored, but it could not be "
                                   "flushed to disk: " +
                                   st.message() + ".");
  }
  for (size_t k = 0; k < 4; ++k) outcome.texts[k] = (*after)[k].value_or(std::string());
  return outcome;
}

Result<std::unique_ptr<FileLock>> LockDialogueTables(FileSystem& fs, const DialogueTables& tables) {
  const std::string path = LockPath(fs, tables);
  auto lock = fs.Lock(path, tables.lock_wait);
  if (!lock) {
    return NothingSaved(Status::Error(
        "The game's dialogue tables could not be locked against other programs' saves: " +
        lock.message()));
  }
  if (!*lock) return Status::Error(kAnotherProgramSaving);
  return lock;
}

SaveOutcome SaveItemTexts(FileSystem& fs, const DialogueTables& tables, const ItemToSave& item,
                          const TextsToSave& texts, StringIndex& index, const FileLock* held) {
  if (held) return SaveHoldingLock(fs, tables, item, texts, index);
  auto lock = LockDialogueTables(fs, tables);
  if (!lock) {
    SaveOutcome outcome;
    outcome.status = lock.status();
    return outcome;
  }
  return SaveHoldingLock(fs, tables, item, texts, index);
}

SaveOutcome SaveItemTexts(FileSystem& fs, const DialogueTables& tables, const ItemToSave& item,
                          const std::array<std::string, 4>& texts, StringIndex& index,
                          const FileLock* held) {
  TextsToSave all;
  for (size_t k = 0; k < texts.size(); ++k) all.texts[k] = texts[k];
  return SaveItemTexts(fs, tables, item, all, index, held);
}

}  // namespace varnelle
