// The language of a game's texts, for its dictionary: an Enhanced Edition's is its language
// folder ("fr_FR"); an original game's is the user's when the user's language is written in the
// game's code page, otherwise the main language of that code page.
#pragma once

#include <string>
#include <vector>

#include "games/game_layout.h"

namespace varnelle {

struct TextLanguage {
  std::string code;  // "fr_FR"; "" when it cannot be told
  std::string name;  // "French"; the code itself for a language without a name here
  std::string own_name;  // "Français", as its speakers write it; the code without a name here
  // The dictionaries to look for, best first: "fr_FR", "fr".
  std::vector<std::string> dictionaries;
};

// The language of the game `layout` describes; `user_locale` is the user's ("pl_PL.UTF-8").
TextLanguage LanguageOfGame(const GameLayout& layout, const std::string& user_locale);

// What is said when no dictionary of `language` is installed: "No French dictionary is
// installed: spelling is not checked."
std::string NoDictionarySentence(const TextLanguage& language);

// How a list a user picks a language from names a game's language folder: "Français (fr_FR)";
// the folder's name alone for a language without a name here.
std::string LanguageCaption(const std::string& locale);

// The language a locale name names ("de_DE.UTF-8", "fr", "sr@latin").
TextLanguage LanguageOfLocale(const std::string& locale);

}  // namespace varnelle
