// An item's four texts in every language of an Enhanced Edition, side by side: what a translator
// looks at to see which languages are done. Each text is the language's own, the same words as
// other languages show (a copy and its original cannot be told apart, so every language that
// shares the words is named), or missing. The window's All Languages table and varnelle-cli's
// show --all-languages are both made of it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "games/opened_game.h"
#include "items/item_refs.h"
#include "platform/file_system.h"

namespace varnelle {

// How one language's text in a slot stands against the other languages' texts in that slot.
enum class TextStanding {
  kOwn,      // words no other language shows there
  kSame,     // the same words as the languages of `same_as`
  kMissing,  // no text: the strref names no string of the table (-1, or past its end), or an
             // empty one
};

struct LanguageText {
  int32_t strref = -1;
  std::optional<std::string> text;    // the main table's bytes; nullopt when it has none there
  std::optional<std::string> female;  // the female table's bytes, only where they differ
  TextStanding standing = TextStanding::kMissing;
  std::vector<std::string> same_as;  // kSame: the other locales with these words, in game order
};

struct LanguageTexts {
  std::string locale;  // the language folder, as on disk
  bool in_use = false;  // the language the game is opened in
  // Why this language's tables could not give the texts (a damaged table), naming the table;
  // "" when they could. A language with a problem shows no text and is compared with none.
  std::string problem;
  std::array<LanguageText, 4> texts;
};

// The texts `refs` name in every language of `game`, in the order of its languages. Each table
// is opened once, and only its four entries are read; the table in use is read through the
// game's index when it has one. An original game, or an Enhanced Edition of one language, gives
// the one language it has.
std::vector<LanguageTexts> TextsInEveryLanguage(FileSystem& fs, const OpenedGame& game,
                                                const ItemRefs& refs);

// `game` as it would be opened in `language`, one of its languages: that language's tables are
// the ones shown, not yet indexed.
OpenedGame GameInLanguage(const OpenedGame& game, const LanguageTables& language);

}  // namespace varnelle
