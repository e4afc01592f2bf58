/*
 * Checks every item text of a mod once for each language the first item lists, and gathers
 * findings and notes for the user. For each language it chooses an encoding and a dictionary
 * language, then opens the speller. Only when a dictionary exists does it load the game's words
 * from that language's table, the user's own words and the words of the mod's texts.
 * CheckItemTexts then checks each item against that context. Missing texts are kept apart from
 * other findings so that they come out first.
 */
#include "checks/mod_checks.h"

#include <algorithm>
#include <set>

#include "checks/language.h"
#include "checks/personal_words.h"
#include "checks/speller.h"
#include "checks/words.h"
#include "packages/mod_files.h"
#include "platform/file_toolkit.h"
#include "strings/dialogue_file.h"

namespace varnelle {
namespace {

// The dialogue table a language of the mod takes its texts from.
std::string TableOf(const GameLayout& layout, const ModLanguage& language) {
  // A language with no locale uses the game's own dialogue table. A locale that no table of the
  // game matches gives "", and then no game words are read for it.
  if (language.locale.empty()) return layout.dialogue;
  for (const LanguageTables& tables : layout.languages) {
    if (SameNameIgnoringCase(tables.locale, language.locale)) return tables.main;
  }
  return "";
}

}  // namespace

ModFindings CheckModTexts(FileSystem& fs, const GameLayout& layout, const ModOfItems& mod,
                          const ModCheckSetup& setup) {
  ModFindings out;
  // With no items, no finding and no note is made.
  if (mod.items.empty()) return out;
  // Per item: its missing texts, and its other findings.
  std::vector<std::vector<ModFinding>> missing(mod.items.size());
  std::vector<std::vector<ModFinding>> others(mod.items.size());
  std::vector<std::string> without_dictionary;
  // Every item is read as item.languages[l], so each must list its languages in the first item's
  // order, with at least as many.
  const size_t languages = mod.items.front().languages.size();
  for (size_t l = 0; l < languages; ++l) {
    const ModLanguage& named = mod.items.front().languages[l];
    const std::string title = ModLanguageTitle(named.name);
    // An empty or unknown code page falls back to UTF-8.
    const TextEncoding encoding =
        TextEncoding::Named(named.code_page.empty() ? "UTF-8" : named.code_page)
            .value_or(TextEncoding::Utf8());
    const TextLanguage language = named.locale.empty() ? LanguageOfGame(layout, setup.user_locale)
                                                       : LanguageOfLocale(named.locale);
    const auto speller = OpenSpeller(fs, language.dictionaries, setup.dictionary_folders);
    WordSet game_words;
    WordSet checked_words;
    // Keyed by the speller's language, so the null speller's "" keeps no list on disk. The list is
    // loaded only when a dictionary exists.
    PersonalWords personal(setup.settings_folder, speller->language());
    if (speller->available()) {
      if (const std::string table = TableOf(layout, named); !table.empty()) {
        if (auto words = ReadGameWords(fs, table, encoding)) {
          game_words = std::move(*words);
        } else {
          out.notes.push_back(title + ": " + GameWordsUnknownSentence("reported", words.message()));
        }
      }
      if (Status st = personal.Load(fs); !st.ok()) {
        out.notes.push_back(
            title + ": Your own words are not known, so some may be reported: " + st.message());
      }
      // The words of the texts checked are theirs, not the game's, though its table holds them.
      std::set<std::string_view> seen;
      for (const ModItem& item : mod.items) {
        for (size_t k = 0; k < 4; ++k) {
          const std::string& text = item.languages[l].texts[k];
          // Identical texts add their words once; the views point into mod, which does not change
          // during the call. Texts marked missing add nothing. Texts are converted from the code
          // page before their words are taken.
          if (!item.languages[l].missing[k] && seen.insert(text).second) {
            checked_words.AddWordsOf(encoding.ToUtf8(text));
          }
        }
      }
    } else {
      // Uses the mod's title for the language when the dictionary language has no name.
      without_dictionary.push_back(language.name.empty() ? title : language.name);
    }
    // The pointers refer to this iteration's locals, which outlive every CheckItemTexts call
    // below.
    const CheckContext context{.speller = speller.get(),
                               .game_words = &game_words,
                               .checked_words = &checked_words,
                               .personal_words = &personal.words(),
                               .encoding = encoding,
                               .limit = kMaxStringLength};
    for (size_t i = 0; i < mod.items.size(); ++i) {
      const ModItem& item = mod.items[i];
      const ModLanguage& texts = item.languages[l];
      ItemTexts checked;
      for (size_t k = 0; k < checked.size(); ++k) {
        checked[k].strref = 0;
        if (!texts.missing[k]) {
          checked[k].bytes = texts.texts[k];
          continue;
        }
        checked[k].missing = MissingText::kNotInTable;
        checked[k].why = texts.texts[k].empty()
                             ? "the item has none in " + title
                             : "the " + title +
                                   " table does not hold it, so the mod gives it the text of "
                                   "the language in use";
      }
      for (Finding& finding : CheckItemTexts(checked, context)) {
        auto& into = finding.kind == FindingKind::kMissingText ? missing[i] : others[i];
        into.push_back({item.item_name, title, std::move(finding)});
      }
    }
  }
  // All items' missing texts come before any other finding. For example, items A and B in
  // languages en and fr give missing texts for A-en, A-fr, B-en, B-fr, then the rest in the same
  // order.
  for (const auto* kind : {&missing, &others}) {
    for (const std::vector<ModFinding>& of_item : *kind) {
      out.findings.insert(out.findings.end(), of_item.begin(), of_item.end());
    }
  }
  if (without_dictionary.size() == 1) {
    out.notes.push_back("No " + without_dictionary[0] +
                        " dictionary is installed: spelling is not checked.");
  } else if (without_dictionary.size() > 1) {
    // For example, French and Polish without dictionaries give "No dictionary is installed for
    // French, Polish: ...".
    std::string languages;
    for (const std::string& name : without_dictionary) {
      languages += (languages.empty() ? "" : ", ") + name;
    }
    out.notes.push_back("No dictionary is installed for " + languages +
                        ": their spelling is not checked.");
  }
  return out;
}

std::string ModFindingLine(const ModFinding& finding) {
  return finding.item + " in " + finding.language + ", " + FindingLine(finding.finding);
}

}  // namespace varnelle
