/*
 * Builds the All Languages table for the open item. AllLanguagesOf always fills the title and the
 * five column captions, but adds rows only when AllLanguagesAvailable holds. For each language
 * that TextsInEveryLanguage returns for the item's four strrefs, it makes one row with four cells.
 * Each cell's words, mark and whole text are converted to UTF-8 with the editor's encoding and
 * then shortened by FirstWords.
 */
#include "editor/all_languages.h"

#include "checks/language.h"
#include "strings/item_texts.h"

namespace varnelle {

// Splits on spaces, tabs, CR and LF and joins the words with single spaces. Empty or all-blank
// text gives "". With kCellWords 6, "a  b\nc d e f g" gives "a b c d e f…".
std::string FirstWords(const std::string& text) {
  std::string words;
  size_t count = 0;
  size_t i = 0;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < text.size()) {
    while (i < text.size() && space(text[i])) ++i;
    if (i == text.size()) break;
    // This is checked only once another word has been found, so a text of exactly six words gets
    // no "…".
    if (count == kCellWords) return words + "\u2026";
    const size_t start = i;
    while (i < text.size() && !space(text[i])) ++i;
    words += (count++ == 0 ? "" : " ") + text.substr(start, i - start);
  }
  return words;
}

namespace {

// Joins the captions with ", ". An empty list gives "", which leaves the mark reading "Same as "
// with nothing after it.
std::string CaptionsOf(const std::vector<std::string>& locales) {
  std::string captions;
  for (const std::string& locale : locales) {
    captions += (captions.empty() ? "" : ", ") + LanguageCaption(locale);
  }
  return captions;
}

}  // namespace

bool AllLanguagesAvailable(const Editor& editor) {
  return editor.Commands().languages && editor.item_open();
}

AllLanguagesTable AllLanguagesOf(const Editor& editor) {
  AllLanguagesTable table;
  table.columns[0] = "Language";
  for (size_t k = 0; k < 4; ++k) table.columns[k + 1] = kTextCaptions[k];
  table.title = "All Languages";
  if (!AllLanguagesAvailable(editor)) return table;
  table.title += " - " + editor.item().name;
  ItemRefs refs{};
  for (size_t k = 0; k < 4; ++k) refs[k] = editor.item().texts[k].strref;
  const TextEncoding& encoding = editor.encoding();
  for (LanguageTexts& language : TextsInEveryLanguage(editor.file_system(), editor.game(), refs)) {
    AllLanguagesRow& row = table.rows.emplace_back();
    row.locale = language.locale;
    row.in_use = language.in_use;
    row.caption = LanguageCaption(language.locale) + (row.in_use ? " - in use" : "");
    row.problem = language.problem;
    for (size_t k = 0; k < 4; ++k) {
      const LanguageText& text = language.texts[k];
      AllLanguagesCell& cell = row.cells[k];
      cell.standing = text.standing;
      // A language whose tables could not be read marks all four cells "Not read" before its
      // standing is looked at.
      if (!row.problem.empty()) {
        cell.words = kMissingTextShown;
        cell.mark = "Not read: " + row.problem;
        continue;
      }
      if (text.standing == TextStanding::kMissing) {
        cell.words = kMissingTextShown;
        cell.mark = "No text";
        continue;
      }
      const std::string words = encoding.ToUtf8(*text.text);
      cell.words = FirstWords(words);
      cell.whole = words;
      // The female text is added only where the language gives one.
      if (text.female) cell.whole += "\n\nFemale: " + encoding.ToUtf8(*text.female);
      cell.mark = text.standing == TextStanding::kOwn ? "Own text"
                                                      : "Same as " + CaptionsOf(text.same_as);
    }
  }
  return table;
}

}  // namespace varnelle
