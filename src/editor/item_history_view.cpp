/*
 * Builds the history list of an open item and the sentences about texts shared with other items.
 * ItemHistoryOf reads the game's history file, turns each recorded version into a row through
 * FillTexts and Settle, and may add a row for the texts the archives give an override copy. A
 * failure at any step becomes part of the list's note instead of ending the list. SharingNoteOf
 * and KeepOldTextSentence word which items show the same texts.
 */
#include "editor/item_history_view.h"

#include <algorithm>

#include "archives/game_items.h"
#include "editor/all_languages.h"
#include "history/history_file.h"
#include "history/item_history.h"
#include "platform/file_toolkit.h"
#include "strings/item_texts.h"
#include "strings/save.h"

namespace varnelle {
namespace {

// A version's texts, as the table gives them: the bytes, or that it names none, or that the
// table no longer holds it.
struct VersionText {
  std::optional<std::string> bytes;
  bool gone = false;
};

// Fills the cells and the whole texts of `row` from `texts`; says whether any is gone.
bool FillTexts(HistoryRow& row, const std::array<VersionText, 4>& texts,
               const TextEncoding& encoding) {
  bool gone = false;
  for (size_t k = 0; k < 4; ++k) {
    std::string whole;
    // A text the table lost takes precedence over a missing one, and makes the row not restorable.
    if (texts[k].gone) {
      gone = true;
      row.cells[k] = kGoneTextShown;
      whole = kGoneTextShown;
    } else if (!texts[k].bytes) {
      row.cells[k] = kMissingTextShown;
      whole = kMissingTextShown;
    } else {
      whole = encoding.ToUtf8(*texts[k].bytes);
      // The cell gets only the first words of the converted text; the whole of it goes into
      // `whole`, after the slot's caption.
      row.cells[k] = FirstWords(whole);
    }
    row.whole += std::string(kTextCaptions[k]) + ":\n" + whole + "\n\n";
  }
  return gone;
}

// Marks the row of the texts the item shows, and says why a row cannot be restored.
void Settle(HistoryRow& row, bool gone, const std::optional<ItemRefs>& now) {
  // A row is shown now only when its refs equal the item's current ones; with `now` unset, no row
  // is.
  row.shown_now = now && *now == row.refs;
  // The gone reason is checked first, so a row both gone and shown now is told as gone, while its
  // caption still says shown now.
  if (gone) {
    row.why_not = "The table no longer holds " + row.what +
                  " (it was put back from its backup, or shortened by another program): they "
                  "cannot be restored.";
  } else if (row.shown_now) {
    row.why_not = "The item shows " + row.what + " now.";
  }
  row.restorable = row.why_not.empty();
  if (row.shown_now) row.caption += " - shown now";
  if (!row.why_not.empty()) row.whole += row.why_not;
  while (!row.whole.empty() && row.whole.back() == '\n') row.whole.pop_back();
}

// Names as a sentence lists them, the first `named` of them and the others counted: "A.ITM,
// B.ITM, C.ITM and 2 other items".
std::string FirstNamed(const std::vector<std::string>& items, size_t named) {
  // With 5 items and `named` 3, the first three are kept and "2 other items" is added as a fourth
  // entry; 4 items give "1 other item".
  if (items.size() <= named) return ListedAsWords(items);
  std::vector<std::string> said(items.begin(), items.begin() + static_cast<ptrdiff_t>(named));
  const size_t others = items.size() - named;
  said.push_back(std::to_string(others) + (others == 1 ? " other item" : " other items"));
  return ListedAsWords(said);
}

}  // namespace

std::string ShownTime(const std::string& time) {
  // 2026-12-14T10:31:05Z
  if (time.size() != 20 || time[10] != 'T' || time[19] != 'Z') return time;
  return time.substr(0, 10) + " " + time.substr(11, 8) + " UTC";
}

ItemHistoryList ItemHistoryOf(FileSystem& fs, const OpenedGame& game, const OpenedItem& item,
                              const std::optional<ItemRefs>& now, const TextEncoding& encoding,
                              const std::string& data_folder) {
  ItemHistoryList list;
  list.title = "History - " + item.name;
  list.columns[0] = "Version";
  list.columns[1] = "Saved";
  for (size_t k = 0; k < 4; ++k) list.columns[k + 2] = kTextCaptions[k];
  std::vector<std::string> notes;

  const std::string name = HistoryItemName(fs, game.layout, item.path, item.from_archive());
  // Each step runs only when the one before succeeded and otherwise carries its error forward, so
  // only the first failure reaches the note.
  auto file = data_folder.empty() ? Result<HistoryFile>(Status::Error(
                                        "No history of saves is kept: the user's data folder is "
                                        "not known."))
                                  : HistoryFileOf(fs, data_folder, game.folder());
  auto history = file ? ReadHistory(fs, *file, name) : Result<History>(file.status());
  auto versions = history ? ItemVersions(fs, history->records, game.layout.dialogue,
                                         game.layout.locale)
                          : Result<std::vector<ItemVersion>>(history.status());
  if (!versions) {
    notes.push_back(versions.message());
  } else if (versions->empty()) {
    // `file` holds a value here, since `versions` can succeed only when the file was found.
    notes.push_back("No save of " + item.name + " is recorded in this game's history (" +
                    file->path + ").");
  }
  // Skipped lines are told whenever the history was read, even when its versions could not be
  // built.
  if (history) {
    if (std::string skipped = SkippedLinesSentence(*history, *file); !skipped.empty()) {
      notes.push_back(std::move(skipped));
    }
  }
  for (const ItemVersion& version : versions ? *versions : std::vector<ItemVersion>()) {
    HistoryRow& row = list.rows.emplace_back();
    const std::string number = std::to_string(version.number);
    row.caption = "Version " + number + (version.number == 0 ? " (before the first save)" : "");
    row.saved = ShownTime(version.time);
    row.refs = version.refs;
    row.what = "the texts of version " + number;
    std::array<VersionText, 4> texts;
    for (size_t k = 0; k < 4; ++k) texts[k] = {version.texts[k], version.gone[k]};
    Settle(row, FillTexts(row, texts, encoding), now);
  }

  // An override copy of an item of the archives: the texts the game itself gives it. A game
  // without archives has none to give.
  const bool has_archives =
      IsFile(fs, MatchCaseOnDisk(fs, JoinPath(game.folder(), "chitin.key")));
  // Only an override copy opened from the folder gets this row, and only when the game folder
  // holds chitin.key.
  if (item.source == kOverrideSource && !item.from_archive() && has_archives) {
    auto own = GameOwnRefs(fs, game, item.name);
    if (!own) {
      notes.push_back("The game's own texts of " + item.name + " cannot be shown: " +
                      own.message());
    } else if (*own) {
      HistoryRow& row = list.rows.emplace_back();
      row.caption = "The game's own texts";
      row.refs = **own;
      row.what = "the game's own texts";
      const ItemTexts looked_up = game.LookUp(fs, row.refs);
      std::array<VersionText, 4> texts;
      for (size_t k = 0; k < 4; ++k) {
        const ItemText& text = looked_up[k];
        if (text.missing == MissingText::kNone) {
          texts[k].bytes = text.bytes;
        } else {
          // A missing text that still has a strref of 0 or more counts as gone from the table; one
          // with a negative strref is shown as missing.
          texts[k].gone = text.strref >= 0;
        }
      }
      Settle(row, FillTexts(row, texts, encoding), now);
    }
  }
  // Notes are joined with single spaces, in the order they were found.
  for (const std::string& note : notes) list.note += (list.note.empty() ? "" : " ") + note;
  return list;
}

SharingNote SharingNoteOf(const std::vector<std::string>& items) {
  if (items.empty()) return {};
  std::string named;
  for (size_t i = 0; i < items.size() && i < kNoteItems; ++i) {
    named += (i == 0 ? "" : ", ") + items[i];
  }
  // Past kNoteItems names the short text ends with an ellipsis; the long text always names every
  // item.
  if (items.size() > kNoteItems) named += ", \u2026";
  // The count first: where the note has little room, it is what stays seen.
  const std::string count =
      std::to_string(items.size()) + (items.size() == 1 ? " other item: " : " other items: ");
  std::string all;
  for (const std::string& item : items) all += (all.empty() ? "" : ", ") + item;
  return {"Shared with " + count + named, "Also shown by " + count + all};
}

std::string KeepOldTextSentence(const std::array<std::vector<std::string>, 4>& sharing,
                                const std::array<bool, 4>& changed) {
  // The slots each list of items shares, in slot order.
  std::vector<std::pair<const std::vector<std::string>*, std::vector<std::string>>> groups;
  for (size_t k = 0; k < 4; ++k) {
    if (!changed[k] || sharing[k].empty()) continue;
    // Lists are compared by content, so slots whose lists are equal fall into one group; groups
    // keep the order of their first slot.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return *g.first == sharing[k]; });
    if (group == groups.end()) group = groups.insert(groups.end(), {&sharing[k], {}});
    group->second.push_back(kSlotNames[k]);
  }
  std::string sentence;
  for (const auto& [items, slots] : groups) {
    // Two changed slots sharing the one item A.ITM give "A.ITM keeps the old" followed by both
    // slot names as words; separate groups are joined with semicolons.
    sentence += (sentence.empty() ? "" : "; ") + FirstNamed(*items, 3) +
                (items->size() == 1 ? " keeps" : " keep") + " the old " + ListedAsWords(slots);
  }
  return sentence;
}

}  // namespace varnelle
