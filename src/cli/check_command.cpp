/*
 * Runs the check command. RunCheck builds the list of items, adding with --all every item file of
 * the override folder in sorted name order. It then calls CheckInLanguage once for the language
 * the game is opened in, or once per language of the game. Each call indexes the table, opens that
 * language's speller, and reads the game's and the user's words. It gathers the words of every
 * item's texts, then checks each item and prints its findings or collects them as JSON. The exit
 * status is 1 when anything was found or could not be read.
 */
#include "cli/check_command.h"

#include <algorithm>
#include <ostream>
#include <unordered_set>

#include "checks/language.h"
#include "checks/markup.h"
#include "checks/personal_words.h"
#include "checks/speller.h"
#include "checks/text_checks.h"
#include "cli/json.h"
#include "games/language_texts.h"
#include "items/item_refs.h"
#include "platform/file_toolkit.h"
#include "strings/dialogue_file.h"

namespace varnelle::cli {
namespace {

// More than four characters and at most twelve (eight, a dot, three), ending in ".itm" in any
// case: "SW1H01.ITM" (10) passes, ".itm" alone (4) does not.
bool IsItemFileName(const std::string& name) {
  return name.size() > 4 && name.size() <= 12 && SameNameIgnoringCase(name.substr(name.size() - 4), ".itm");
}

// What the check of the items found in one language of the game found.
struct LanguageReport {
  Json items = Json::array();  // with --json
  size_t total = 0;
  size_t items_with_findings = 0;
  bool failed = false;  // the table or an item could not be read
};

// Checks `items` in the language `game` is opened in, with that language's dictionary and its
// table's words; prints each finding (its line begun with `prefix`) unless `request.json`.
LanguageReport CheckInLanguage(FileSystem& fs, OpenedGame& game, const TextEncoding& encoding,
                               const CheckRequest& request, const std::vector<std::string>& items,
                               const ItemFinder& find_item, const std::string& prefix,
                               std::ostream& out, std::ostream& err) {
  LanguageReport report;
  // The table indexed once, so that every item's texts are found without reading its entries
  // anew; its words read once, the game's own.
  if (Status st = IndexGame(fs, game); !st.ok()) {
    // Without the index nothing can be looked up, so no item is checked in this language; the
    // report is returned empty and marked failed.
    PrintMessage(err, request.json, MessageKind::kError, st.message());
    report.failed = true;
    return report;
  }
  const TextLanguage language = LanguageOfGame(game.layout, request.user_locale);
  auto note = [&](const std::string& message) {
    PrintMessage(err, request.json, MessageKind::kNote, message);
  };
  std::vector<std::string> dictionary_problems;
  const auto speller =
      OpenSpeller(fs, language.dictionaries, request.dictionary_folders, &dictionary_problems);
  // Each dictionary problem is a note, not an error: the check goes on with whatever speller was
  // opened.
  for (const std::string& problem : dictionary_problems) note(problem);
  WordSet game_words;
  PersonalWords personal(request.settings_folder, speller->language());
  // The game's and the user's words are read only when there is a dictionary to check spelling
  // against; otherwise both sets stay empty.
  if (speller->available()) {
    // Uses the index IndexGame just built, so the table's entries are not read again.
    auto words = ReadGameWords(fs, game.layout.dialogue, game.index, encoding);
    if (words) {
      game_words = std::move(*words);
    } else {
      note(GameWordsUnknownSentence("reported", words.message()));
    }
    if (Status st = personal.Load(fs); !st.ok()) {
      note("Your own words are not known, so some may be reported: " + st.message());
    }
  } else {
    note(NoDictionarySentence(language));
  }
  // Every item opened first: the words of their texts are theirs, not the game's.
  std::vector<OpenedItem> opened;
  // An item that cannot be found is reported and marks the report failed, but the other items are
  // still checked.
  for (const std::string& given : items) {
    auto item = find_item(game, given);
    if (!item) {
      PrintMessage(err, request.json, MessageKind::kError, item.message());
      report.failed = true;
      continue;
    }
    opened.push_back(std::move(*item));
  }
  WordSet checked_words;
  std::unordered_set<int32_t> strrefs_seen;
  for (const OpenedItem& item : opened) {
    for (const ItemText& text : item.texts) {
      // Only texts that exist are counted, and each strref once. A text shared by several slots or
      // items adds its words a single time, so their counts reflect distinct texts.
      if (text.missing == MissingText::kNone && strrefs_seen.insert(text.strref).second) {
        checked_words.AddWordsOf(encoding.ToUtf8(text.bytes));
      }
    }
  }
  // The context points at game_words, checked_words and personal's words, so those locals must
  // outlive every CheckItemTexts call below.
  const CheckContext context{.speller = speller.get(),
                             .game_words = &game_words,
                             .checked_words = &checked_words,
                             .personal_words = &personal.words(),
                             .encoding = encoding,
                             .limit = kMaxStringLength,
                             .reads_colour = GameReadsColour(game.layout)};

  for (const OpenedItem& item : opened) {
    // An item from an archive is shown by its name, a file by its display name; the JSON below
    // gives the full path instead.
    const std::string shown = item.from_archive() ? item.name : DisplayName(item.path);
    const std::vector<Finding> findings = CheckItemTexts(item.texts, context);
    report.total += findings.size();
    if (!findings.empty()) ++report.items_with_findings;
    if (request.json) {
      Json found = Json::array();
      for (const Finding& f : findings) {
        const auto slot = static_cast<size_t>(f.slot);
        found.push_back({{"text", kSlotNames[slot]},
                         {"strref", item.texts[slot].strref},
                         {"kind", FindingKindName(f.kind)},
                         {"found", f.text},
                         {"byte", f.span.byte_begin},
                         {"character", f.span.utf16_begin},
                         {"message", f.message}});
      }
      report.items.push_back(
          {{"item", item.from_archive() ? item.name : item.path}, {"findings", std::move(found)}});
    } else {
      for (const Finding& f : findings) {
        out << prefix << shown << ", " << kSlotNames[static_cast<size_t>(f.slot)];
        // The character position, counted in UTF-16 units, is printed only for a finding that
        // quotes some text.
        if (!f.text.empty()) out << ", character " << f.span.utf16_begin;
        out << ": " << f.message << "\n";
      }
    }
  }
  return report;
}

}  // namespace

int RunCheck(FileSystem& fs, OpenedGame& game, const TextEncoding& encoding,
             const CheckRequest& request, const ItemFinder& find_item, std::ostream& out,
             std::ostream& err) {
  std::vector<std::string> items = request.items;
  if (request.all) {
    const std::string& folder = game.layout.override_folder;
    // A game without an override folder adds no items here, and that is not an error.
    if (fs.IsFolder(folder)) {
      auto entries = fs.ListFolder(folder);
      if (!entries) {
        PrintMessage(err, request.json, MessageKind::kError, entries.message());
        return 1;
      }
      std::vector<std::string> names;
      for (const FolderEntry& e : *entries) {
        if (!e.is_folder && IsItemFileName(e.name)) names.push_back(e.name);
      }
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) items.push_back(JoinPath(folder, name));
    }
  }
  // For example "1 item" or "3 items"; used by every summary line below.
  const std::string of_items = std::to_string(items.size()) + (items.size() == 1 ? " item" : " items");
  if (!request.all_languages) {
    const LanguageReport report =
        CheckInLanguage(fs, game, encoding, request, items, find_item, "", out, err);
    if (request.json) {
      out << JsonLine({{"items", report.items}, {"findings", report.total}}) << "\n";
    } else if (report.total == 0) {
      out << "Nothing found in " << of_items << ".\n";
    } else {
      out << FindingsCount(report.total) << " in " << report.items_with_findings << " of "
          << of_items << ".\n";
    }
    // With one language, the summary line is the last output, and the status is 1 for findings or
    // for a failed read.
    return report.total > 0 || report.failed ? 1 : 0;
  }
  // Every language in turn, each as if the game were opened in it.
  size_t total = 0;
  bool failed = false;
  Json languages = Json::object();
  for (const LanguageTables& tables : game.layout.languages) {
    // Each language gets its own opened game and its own index, dictionary and game words; its
    // findings are prefixed with its locale, for example "fr_FR: ".
    OpenedGame in_language = GameInLanguage(game, tables);
    const LanguageReport report = CheckInLanguage(fs, in_language, encoding, request, items,
                                                  find_item, tables.locale + ": ", out, err);
    total += report.total;
    // A failure in one language keeps the whole command failed, even if later languages succeed.
    failed = failed || report.failed;
    if (request.json) {
      languages[tables.locale] = {{"items", report.items}, {"findings", report.total}};
    } else if (report.total == 0) {
      out << tables.locale << ": nothing found in " << of_items << ".\n";
    } else {
      out << tables.locale << ": " << FindingsCount(report.total) << " in "
          << report.items_with_findings << " of " << of_items << ".\n";
    }
  }
  // In JSON the whole result is one line at the end, keyed by locale, with the total over all
  // languages.
  if (request.json) out << JsonLine({{"languages", std::move(languages)}, {"findings", total}}) << "\n";
  return total > 0 || failed ? 1 : 0;
}

}  // namespace varnelle::cli
