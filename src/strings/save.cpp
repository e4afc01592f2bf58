#include "strings/save.h"

#include <limits>
#include <vector>

#include "items/item_refs.h"
#include "platform/bytes.h"
#include "platform/file_toolkit.h"
#include "strings/dialogue_file.h"

namespace varnelle {

namespace {

// The facts gathered by the checks, before anything is written.
struct SavePlan {
  std::string dialogue;  // the dialogue file, spelled as on disk
  std::string scratch;   // DialNew.tlk
  std::string backup;    // dialog.bak
  std::string folder;    // the game folder, for flushing renames
  std::unique_ptr<ReadableFile> old_file;
  DialogueHeader header;
  uint64_t string_data = 0;  // bytes of string data in the old file
  std::string item_name;
};

Status CheckTexts(const std::array<std::string, 4>& texts) {
  for (size_t k = 0; k < texts.size(); ++k) {
    if (texts[k].size() > kMaxStringLength) {
      return Status::Error("The " + std::string(kSlotNames[k]) + " is " +
                           std::to_string(texts[k].size()) +
                           " bytes long; the game shows no text longer than " +
                           std::to_string(kMaxStringLength) + " bytes.");
    }
  }
  return Status::Ok();
}

Status CheckDialogue(FileSystem& fs, const std::string& game_folder, const StringIndex& index,
                     const std::array<std::string, 4>& texts, SavePlan& plan) {
  plan.dialogue = GameFile(fs, game_folder, kDialogueFileName);
  const std::string name = DisplayName(plan.dialogue);
  if (!fs.Exists(plan.dialogue)) {
    return Status::Error(std::string(kDialogueFileName) +
                         " was not found in the game folder, so there is nowhere to save the "
                         "texts.");
  }
  auto file = fs.OpenForReading(plan.dialogue);
  if (!file) return file.status();
  plan.old_file = std::move(*file);
  auto header = ReadDialogueHeader(*plan.old_file, name);
  if (!header) return header.status();
  plan.header = *header;
  plan.string_data = header->file_size - header->string_data_offset;
  if (header->string_data_offset != index.string_data_offset || header->entries != index.count() ||
      static_cast<int64_t>(plan.string_data) != index.string_data_size) {
    return Status::Error(name +
                         " has been changed by another program since Varnelle read it. "
                         "Restart Varnelle before saving.");
  }
  if (static_cast<int64_t>(plan.string_data) != index.strings_length) {
    // The program finds strings by adding up the lengths before them; a new string placed
    // after stray bytes could not be found again once the file is read anew.
    return Status::Error(name +
                         " has bytes after its last string, so new strings could not be found "
                         "in it again.");
  }
  uint64_t added = 0;
  for (const auto& t : texts) added += t.size();
  constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
  if (uint64_t{header->entry_count_field} + 4 > kLimit ||
      header->file_size + 104 + added > kLimit) {
    return Status::Error(name + " is too large to take four more strings.");
  }
  return Status::Ok();
}

Status CheckItem(FileSystem& fs, const std::string& item_path, SavePlan& plan) {
  plan.item_name = DisplayName(item_path);
  auto refs = ReadItemRefs(fs, item_path);
  if (!refs) return refs.status();
  if (!fs.IsWritable(item_path)) {
    return Status::Error(plan.item_name + " is read-only, so it cannot be pointed at new texts.");
  }
  return Status::Ok();
}

// Step 2: DialNew.tlk, complete and flushed.
Status WriteScratchTo(WritableFile& out, SavePlan& plan, const std::array<std::string, 4>& texts) {
  ReadableFile& in = *plan.old_file;
  const uint32_t D = plan.header.string_data_offset;

  // Header with the entry count and the string data offset moved on by four entries.
  std::string head(kDialogueHeaderSize, '\0');
  VARNELLE_RETURN_IF_ERROR(in.ReadAt(0, head));
  PutU32(head, kEntryCountOffset, plan.header.entry_count_field + 4);
  PutU32(head, kStringDataOffsetField, D + 4 * kEntrySize);
  VARNELLE_RETURN_IF_ERROR(out.Append(head));
  // The old entry table, unchanged.
  VARNELLE_RETURN_IF_ERROR(out.AppendFrom(in, kDialogueHeaderSize, D - kDialogueHeaderSize));
  // Four new entries, whose strings follow the old string data end to end.
  std::string entries(4 * kEntrySize, '\0');
  uint64_t offset = plan.string_data;
  for (size_t k = 0; k < 4; ++k) {
    const size_t at = k * kEntrySize;
    PutU16(entries, at + kEntryFlags, 3);  // has text; no sound
    PutU32(entries, at + kEntryStringOffset, static_cast<uint32_t>(offset));
    PutU32(entries, at + kEntryLength, static_cast<uint32_t>(texts[k].size()));
    offset += texts[k].size();
  }
  VARNELLE_RETURN_IF_ERROR(out.Append(entries));
  // The old string data, unchanged, then the new texts end to end.
  VARNELLE_RETURN_IF_ERROR(out.AppendFrom(in, D, plan.string_data));
  std::string joined;
  for (const auto& t : texts) joined += t;
  if (!joined.empty()) VARNELLE_RETURN_IF_ERROR(out.Append(joined));
  return Status::Ok();
}

// Step 3: dialog.bak holds the dialogue file as it is now.
Status WriteBackup(FileSystem& fs, SavePlan& plan) {
  const std::string temp = plan.backup + ".new";
  if (fs.Exists(temp)) VARNELLE_RETURN_IF_ERROR(fs.Remove(temp));
  if (!fs.Link(plan.dialogue, temp).ok()) {
    // No hard links here (a FAT or network drive): a flushed copy instead.
    VARNELLE_RETURN_IF_ERROR(WriteNewFile(fs, temp, [&](WritableFile& out) {
      return out.AppendFrom(*plan.old_file, 0, plan.header.file_size);
    }));
  }
  Status st = fs.Rename(temp, plan.backup);
  if (!st.ok()) (void)fs.Remove(temp);
  return st;
}

// Step 5: the item's four fields, written whole in one write.
Status PatchItem(FileSystem& fs, const std::string& item_path, const std::array<int32_t, 4>& refs,
                 bool& written) {
  auto file = fs.OpenForUpdate(item_path);
  if (!file) return file.status();
  std::string head(kItemMinSize, '\0');
  VARNELLE_RETURN_IF_ERROR((*file)->ReadAt(0, head));
  VARNELLE_RETURN_IF_ERROR(CheckItemHead(head, DisplayName(item_path)));
  for (size_t k = 0; k < refs.size(); ++k) {
    PutU32(head, kItemRefOffsets[k], static_cast<uint32_t>(refs[k]));
  }
  const uint32_t first = kItemRefOffsets.front();
  VARNELLE_RETURN_IF_ERROR((*file)->WriteAt(first, std::string_view(head).substr(first)));
  written = true;
  VARNELLE_RETURN_IF_ERROR((*file)->Sync());
  return (*file)->Close();
}

}  // namespace

SaveOutcome SaveItemTexts(FileSystem& fs, const std::string& game_folder,
                          const std::string& item_path, const std::array<std::string, 4>& texts,
                          StringIndex& index) {
  SaveOutcome outcome;
  SavePlan plan;
  outcome.status = CheckTexts(texts);
  if (outcome.status.ok()) outcome.status = CheckDialogue(fs, game_folder, index, texts, plan);
  if (outcome.status.ok()) outcome.status = CheckItem(fs, item_path, plan);
  if (outcome.status.ok()) {
    plan.folder = FolderForSync(plan.dialogue);
    if (!fs.IsWritable(plan.folder)) {
      outcome.status = Status::Error("The game folder is read-only, so " +
                                     DisplayName(plan.dialogue) + " cannot be replaced.");
    }
  }
  if (!outcome.status.ok()) {
    outcome.status = NothingSaved(outcome.status);
    return outcome;
  }

  const std::string dialogue_name = DisplayName(plan.dialogue);
  plan.scratch = GameFile(fs, game_folder, kSaveScratchName);
  plan.backup = GameFile(fs, game_folder, kBackupName);

  if (Status st = WriteNewFile(fs, plan.scratch,
                               [&](WritableFile& out) { return WriteScratchTo(out, plan, texts); });
      !st.ok()) {
    (void)fs.Remove(plan.scratch);
    outcome.status = Status::Error(st.message() + ". " + dialogue_name + " was not changed.");
    return outcome;
  }
  if (Status st = WriteBackup(fs, plan); !st.ok()) {
    (void)fs.Remove(plan.scratch);
    outcome.status = Status::Error("Could not keep the previous " + dialogue_name + " as " +
                                   DisplayName(plan.backup) + ": " + st.message() + ". " +
                                   dialogue_name + " was not changed.");
    return outcome;
  }
  plan.old_file.reset();
  if (Status st = fs.Rename(plan.scratch, plan.dialogue); !st.ok()) {
    (void)fs.Remove(plan.scratch);
    outcome.status = Status::Error(st.message() + ". " + dialogue_name + " was not changed.");
    return outcome;
  }

  // The new strings are in the dialogue file: the index follows it from here on, whatever
  // happens to the item.
  outcome.dialogue_replaced = true;
  for (size_t k = 0; k < 4; ++k) {
    outcome.strrefs[k] = static_cast<int32_t>(index.count());
    index.Append(static_cast<uint32_t>(texts[k].size()));
  }
  index.string_data_offset += 4 * kEntrySize;
  index.strings_length = index.next_string_offset;
  index.string_data_size = index.next_string_offset;  // still laid end to end

  const std::string kept = dialogue_name + " now holds the four new texts, but " + plan.item_name;
  if (Status st = fs.SyncFolder(plan.folder); !st.ok()) {
    // Until the rename is on disk the item must not point at the new strings.
    outcome.status = Status::Error(kept +
                                   " was not changed, because the game folder could not "
                                   "be flushed to disk: " +
                                   st.message() + ". Save again to point the item at its texts.");
    return outcome;
  }
  bool written = false;
  Status st = PatchItem(fs, item_path, outcome.strrefs, written);
  outcome.item_patched = written;
  if (!st.ok() && !written) {
    outcome.status = Status::Error(kept + " could not be changed: " + st.message() +
                                   ". The item still shows its old texts; save again to point it "
                                   "at the new ones.");
  } else if (!st.ok()) {
    outcome.status = Status::Error(plan.item_name +
                                   " now points at its new texts, but it could "
                                   "not be flushed to disk: " +
                                   st.message() + ".");
  }
  return outcome;
}

}  // namespace varnelle
