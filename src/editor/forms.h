// The dialogs the editor's commands run through a face: what each starts from, the form the user
// fills in it, and what the dialog says of the form while it is being filled. The face builds the
// dialog and hands every form the user confirms to the command, which checks it and runs it; the
// dialogs themselves decide nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/game_choices.h"
#include "editor/game_session.h"
#include "editor/item_search.h"
#include "games/installed_games.h"

namespace varnelle {

// A face's dialog, run by a command of the editor. It is shown with what it starts from and hands
// each form the user confirms (its action button, Enter, a double click) to `submit`. It ends
// when `submit` returns true (the command is done), or when the user cancels it. When `submit`
// returns false the editor has told the user why (or the user answered No to its question), and
// the dialog stays for another choice.
template <class Start, class Form>
using RunDialog =
    std::function<void(const Start& start, const std::function<bool(const Form&)>& submit)>;

// ---- Open Item File: starts in the game folder; the form is a file of a folder.
struct FileForm {
  std::string folder;
  std::string name;  // the file's name as the file system spells it
};

// ---- Import Item
struct ImportStart {
  std::string folder;   // where the dialog starts
  std::string package;  // the package selected at the start (its file name), or ""
  // The package's code page: asked only of a game that stores UTF-8 (enabled), offered from
  // `code_pages` with `code_page` selected, and what the choice says of itself (`code_page_note`,
  // its tool tip).
  bool asks_code_page = false;
  std::vector<std::string> code_pages;
  std::string code_page;
  std::string code_page_note;
};
struct ImportForm {
  std::string folder;
  // The package's file name as the file system spells it; "" when none is selected, or when the
  // list shows only that the folder has none.
  std::string package;
  std::string item_name;  // the name the item is installed under, without ".itm"
  std::string code_page;
};
// What the dialog shows of the item's name, and whether Import may be pressed.
struct ImportName {
  std::string name;
  // What is wrong with the name typed, or what a proposed name stands in for.
  std::string note;
  bool import_enabled = true;
};
// `package` was selected ("" for none): the name offered for its item (its own, or one proposed
// for a name the game would not load, with the reason).
ImportName ImportNameFor(std::string_view package);
// The user typed `typed` as the name of the item of `package`: what is wrong with it.
ImportName ImportNameTyped(std::string_view package, const std::string& typed);

// ---- Export as Mod
struct ModStart {
  std::string folder;    // where the mod is written unless the user picks another folder
  std::string mod_name;  // proposed
  std::string contents;  // what the open item gives the mod: "SW1H01.ITM, with its texts in English"
  // The items the mod may include, searched as Open Game Item's list is and narrowed by the
  // check box kChangedItemsCaption: the open item first, then the game's other items.
  ItemSearch items;
  std::vector<size_t> ticked;  // the rows ticked at the start: the open item's
  std::string author;          // the author named last time, else the user's name
};
struct ModForm {
  std::string folder;
  std::string mod_name;  // "" for a mod of one item: named after it
  std::vector<size_t> items{};  // the rows ticked, indexes into the start's `items`
  std::string author{};         // "" for unknown
};
// What the dialog says of the form as it is filled: what is wrong with it ("" for nothing), and
// whether Export may be pressed (an item ticked, a folder, and a good name, which a mod of one
// item may leave empty).
struct ModFormCheck {
  std::string problem;
  bool export_enabled = false;
};
ModFormCheck CheckModForm(const ModForm& form);
// The rows ticked once the user checks kChangedItemsCaption: exactly the items changed with
// Varnelle, which the list then shows, so that the mod is theirs (as export-mod --changed makes
// it); the user may still untick some.
std::vector<size_t> TicksForChangedItems(const ItemSearch& items);

// ---- Game Folder: the form is the game chosen (GameSelection).
struct GameFolderStart {
  // The folder of the game in use ("" for none): the dialog starts there and names it
  // (GameInUseSentence).
  std::string in_use;
  std::vector<FoundGame> found;  // the games found on this machine (FoundGameLine, kNoGameFound)
  // What the dialog offers for the folder it shows: the languages and encodings, what was chosen
  // for that game before selected.
  std::function<GameFolderChoices(const std::string& folder)> choices;
};

}  // namespace varnelle
