/*
 * Gathers an item's four texts from each language's main and female tables and then compares the
 * languages slot by slot. TextsInEveryLanguage fills one row per language through ReadFour and
 * records a problem message instead of texts when a table fails. It marks shared words only after
 * every row is filled, since each row is compared with all the others. GameInLanguage copies the
 * layout and mapper with another language's tables and leaves the index unset, so IndexGame must
 * run before a save.
 */
#include "games/language_texts.h"

#include <cstdint>
#include <utility>

#include "platform/file_toolkit.h"
#include "strings/string_index.h"

namespace varnelle {
namespace {

using Strings = std::vector<std::optional<std::string>>;

// The four strings `wanted` names in the table at `path`, the file opened once: through `index`
// when there is one, else straight from the table's entries.
Result<Strings> ReadFour(FileSystem& fs, const std::string& path, const StringIndex* index,
                         const std::vector<int64_t>& wanted) {
  // A language without this table gives one nullopt per wanted strref, so its slots end up missing
  // rather than failing.
  if (path.empty()) return Strings(wanted.size());
  if (index) return ExtractTexts(fs, path, *index, wanted);
  return ReadStringsDirectly(fs, path, wanted);
}

bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

std::vector<LanguageTexts> TextsInEveryLanguage(FileSystem& fs, const OpenedGame& game,
                                                const ItemRefs& refs) {
  const GameLayout& layout = game.layout;
  std::vector<LanguageTables> languages = layout.languages;
  // An original game or a one-language edition lists no languages, so the layout's own tables
  // stand in as the single row.
  if (languages.empty()) {
    languages.push_back({layout.locale, layout.dialogue, layout.dialogue_female});
  }
  const std::vector<int64_t> wanted(refs.begin(), refs.end());
  std::vector<LanguageTexts> rows;
  rows.reserve(languages.size());
  for (const LanguageTables& language : languages) {
    LanguageTexts& row = rows.emplace_back();
    row.locale = language.locale;
    // Only the language whose main table is the game's current dialogue file may use the game's
    // index, which was built from that file.
    row.in_use = language.main == layout.dialogue;
    for (size_t k = 0; k < 4; ++k) row.texts[k].strref = refs[k];
    const StringIndex* index = row.in_use && game.indexed ? &game.index : nullptr;
    auto main = ReadFour(fs, language.main, index, wanted);
    auto female = ReadFour(fs, language.female, nullptr, wanted);
    if (!main || !female) {
      // Every language has a dialog.tlk: the message names the one it is.
      const Status& st = !main ? main.status() : female.status();
      const std::string& path = !main ? language.main : language.female;
      row.problem = language.locale.empty()
                        ? st.message()
                        : NamedAs(st, path, language.locale + "/" + DisplayName(path)).message();
      continue;
    }
    for (size_t k = 0; k < 4; ++k) {
      LanguageText& text = row.texts[k];
      text.text = std::move((*main)[k]);
      // A female text equal to the main one is dropped, so `female` holds only words that differ.
      if ((*female)[k] && (*female)[k] != text.text) text.female = std::move((*female)[k]);
      text.standing = HasText(text.text) ? TextStanding::kOwn : TextStanding::kMissing;
    }
  }
  // Two languages showing the same words are each the same as the other.
  for (size_t k = 0; k < 4; ++k) {
    // Each pair is checked from both sides: if fr_FR and de_DE show the same words, each names the
    // other in same_as. A row with a problem is skipped both as subject and as partner.
    for (LanguageTexts& row : rows) {
      LanguageText& text = row.texts[k];
      if (!row.problem.empty() || text.standing == TextStanding::kMissing) continue;
      for (const LanguageTexts& other : rows) {
        if (&other == &row || !other.problem.empty()) continue;
        const LanguageText& theirs = other.texts[k];
        if (theirs.standing != TextStanding::kMissing && theirs.text == text.text) {
          text.same_as.push_back(other.locale);
        }
      }
      if (!text.same_as.empty()) text.standing = TextStanding::kSame;
    }
  }
  return rows;
}

OpenedGame GameInLanguage(const OpenedGame& game, const LanguageTables& language) {
  OpenedGame in_language;
  in_language.layout = game.layout;
  in_language.mapper = game.mapper;
  in_language.layout.locale = language.locale;
  in_language.layout.dialogue = language.main;
  in_language.layout.dialogue_female = language.female;
  return in_language;
}

}  // namespace varnelle
