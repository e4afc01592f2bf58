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
#include "items/item_refs.h"
#include "platform/file_toolkit.h"
#include "strings/dialogue_file.h"

namespace varnelle::cli {
namespace {

bool IsItemFileName(const std::string& name) {
  return name.size() > 4 && name.size() <= 12 && SameNameIgnoringCase(name.substr(name.size() - 4), ".itm");
}

}  // namespace

int RunCheck(FileSystem& fs, OpenedGame& game, const TextEncoding& encoding,
             const CheckRequest& request, const ItemFinder& find_item, std::ostream& out,
             std::ostream& err) {
  std::vector<std::string> items = request.items;
  if (request.all) {
    const std::string& folder = game.layout.override_folder;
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
  // The table indexed once, so that every item's texts are found without reading its entries
  // anew; its words read once, the game's own.
  if (Status st = IndexGame(fs, game); !st.ok()) {
    PrintMessage(err, request.json, MessageKind::kError, st.message());
    return 1;
  }
  const TextLanguage language = LanguageOfGame(game.layout, request.user_locale);
  auto note = [&](const std::string& message) {
    PrintMessage(err, request.json, MessageKind::kNote, message);
  };
  std::vector<std::string> dictionary_problems;
  const auto speller =
      OpenSpeller(fs, language.dictionaries, request.dictionary_folders, &dictionary_problems);
  for (const std::string& problem : dictionary_problems) note(problem);
  WordSet game_words;
  PersonalWords personal(request.settings_folder, speller->language());
  if (speller->available()) {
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
  bool failed = false;
  for (const std::string& given : items) {
    auto item = find_item(given);
    if (!item) {
      PrintMessage(err, request.json, MessageKind::kError, item.message());
      failed = true;
      continue;
    }
    opened.push_back(std::move(*item));
  }
  WordSet checked_words;
  std::unordered_set<int32_t> strrefs_seen;
  for (const OpenedItem& item : opened) {
    for (const ItemText& text : item.texts) {
      if (text.missing == MissingText::kNone && strrefs_seen.insert(text.strref).second) {
        checked_words.AddWordsOf(encoding.ToUtf8(text.bytes));
      }
    }
  }
  const CheckContext context{.speller = speller.get(),
                             .game_words = &game_words,
                             .checked_words = &checked_words,
                             .personal_words = &personal.words(),
                             .encoding = encoding,
                             .limit = kMaxStringLength,
                             .reads_colour = GameReadsColour(game.layout)};

  size_t total = 0;
  size_t items_with_findings = 0;
  Json report_items = Json::array();
  for (const OpenedItem& item : opened) {
    const std::string shown = item.from_archive() ? item.name : DisplayName(item.path);
    const std::vector<Finding> findings = CheckItemTexts(item.texts, context);
    total += findings.size();
    if (!findings.empty()) ++items_with_findings;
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
      report_items.push_back(
          {{"item", item.from_archive() ? item.name : item.path}, {"findings", std::move(found)}});
    } else {
      for (const Finding& f : findings) {
        out << shown << ", " << kSlotNames[static_cast<size_t>(f.slot)];
        if (!f.text.empty()) out << ", character " << f.span.utf16_begin;
        out << ": " << f.message << "\n";
      }
    }
  }
  if (request.json) {
    out << JsonLine({{"items", std::move(report_items)}, {"findings", total}}) << "\n";
  } else if (total == 0) {
    out << "Nothing found in " << items.size() << (items.size() == 1 ? " item" : " items") << ".\n";
  } else {
    out << FindingsCount(total) << " in " << items_with_findings
        << " of " << items.size() << (items.size() == 1 ? " item" : " items") << ".\n";
  }
  return total > 0 || failed ? 1 : 0;
}

}  // namespace varnelle::cli
