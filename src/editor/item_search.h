// The Open Game Item list's search: an item is found by what a user remembers of it, a part of
// its code or of any of its four texts, whatever the case. Both faces filter their list with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "games/opened_game.h"
#include "platform/text_encoding.h"

namespace varnelle {

// `text` (UTF-8) with its letters in one case, so that "ÉPÉE" and "épée" compare equal: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic, the scripts of the games' languages that have
// a case. Bytes that are not UTF-8 are kept as they are.
std::string FoldCase(std::string_view text);

// A row of the list as both faces show it, UTF-8.
struct GameItemShown {
  std::string item;  // "SW1H01"
  std::string name;  // its name in the game on one line, or the missing text's placeholder
  std::string from;  // "override", "ITEMS.BIF", or "unavailable (GONE.BIF)"
};

// The caption of the check box that narrows a list of items to those the history of saves
// names.
inline constexpr char kChangedItemsCaption[] = "items changed with Varnelle";

class ItemSearch {
 public:
  ItemSearch() = default;
  // The rows of the list, in the order given; their texts are in `encoding`. `changed` tells
  // the rows of items changed with Varnelle (none when it is shorter).
  ItemSearch(const std::vector<ItemRow>& rows, const TextEncoding& encoding,
             std::vector<bool> changed = {});

  // What each row shows, in the order given.
  const std::vector<GameItemShown>& shown() const { return shown_; }
  // Whether the history of saves names the item of `row`.
  bool Changed(size_t row) const { return row < changed_.size() && changed_[row]; }

  // For each row, whether it holds `typed` (UTF-8) in its code or one of its texts, and, with
  // `only_changed`, names an item changed with Varnelle; every row for nothing typed and no
  // narrowing.
  std::vector<bool> Matching(std::string_view typed, bool only_changed = false) const;

 private:
  std::vector<std::string> searched_;  // code and texts, case-folded, one per line
  std::vector<GameItemShown> shown_;
  std::vector<bool> changed_;
};

// What the list says of itself while it shows `rows_shown` rows for `typed`: "Nothing matches"
// when a search found nothing; with `only_changed` and nothing typed, that no item was changed
// with Varnelle; "" otherwise.
std::string ListSentence(size_t rows_shown, std::string_view typed, bool only_changed = false);

// What Enter says when no row is chosen: that nothing holds `typed` when the list shows no row,
// else to select one.
std::string NothingChosenSentence(size_t rows_shown, std::string_view typed);

}  // namespace varnelle
