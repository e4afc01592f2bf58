// Language > All Languages...: the game's languages against the item's four texts, so that a
// translator sees which languages are done. What the table holds (its rows, each cell's first
// words and mark, the captions) is decided here once; a face only draws it, and a row chosen
// (double-click or Enter) becomes the language in use through Editor::ChooseLanguage, which asks
// about unsaved texts first.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "games/language_texts.h"

namespace varnelle {

struct AllLanguagesCell {
  // The text's first words, on one line ("A blade forged at dawn…"), or kMissingTextShown.
  std::string words;
  // How it stands: "Own text", "Same as Français (fr_FR), English (en_US)", or "No text".
  std::string mark;
  TextStanding standing = TextStanding::kMissing;
  // The whole text, for a tool tip: its words, and the female table's after them where they
  // differ; "" when missing.
  std::string whole;
};

struct AllLanguagesRow {
  std::string locale;   // the language folder, as on disk: what ChooseLanguage takes
  std::string caption;  // its own name: "Français (fr_FR)", with " - in use" for the one in use
  bool in_use = false;
  // Why the language's tables could not give its texts; "" when they could. Its cells then
  // say so.
  std::string problem;
  std::array<AllLanguagesCell, 4> cells;  // in slot order (kNameUnidentified...)
};

struct AllLanguagesTable {
  std::string title;  // "All Languages - SW1H01.ITM"
  // The captions of the columns: the language, then the four texts in slot order.
  std::array<std::string, 5> columns;
  std::vector<AllLanguagesRow> rows;
};

// How many words of a text a cell shows before it cuts it short.
inline constexpr size_t kCellWords = 6;

// The captions of the four texts, in slot order, as the window's boxes and tables name them.
inline constexpr std::array<const char*, 4> kTextCaptions = {
    "Item Name - Unidentified", "Item Name - Identified", "Description - Unidentified",
    "Description - Identified"};

// `text` on one line, its first kCellWords words, "…" after it when more follow.
std::string FirstWords(const std::string& text);

// Whether All Languages... may run: an Enhanced Edition with language folders and an item open.
bool AllLanguagesAvailable(const Editor& editor);

// The table of the item open in every language of the game, as the tables hold it now; no rows
// when the command may not run.
AllLanguagesTable AllLanguagesOf(const Editor& editor);

// The changes after which a face draws the table again: another item or language, a table
// indexed, and a save or a read-again of the item after another program changed it (both of
// which the editor tells with the title, whose unsaved mark they change). Drawing it again
// reads four entries of each table, so a keystroke that changes the title costs little.
inline constexpr unsigned kAllLanguagesRedraw = kGameChanged | kLanguagesChanged | kItemChanged |
                                                kTableIndexed | kTextsReplaced | kTitleChanged;

}  // namespace varnelle
