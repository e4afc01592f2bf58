// Saves item texts over and over until killed; the kill test stops it at random moments.
//   save_loop GAME_FOLDER_PREFIX ITEM_PATH
#include <iostream>
#include <string>

#include "games/game_layout.h"
#include "games/opened_game.h"
#include "strings/save.h"

int main(int argc, char** argv) {
  using namespace varnelle;
  if (argc != 3) return 2;
  const std::string game = argv[1];
  FileSystem& fs = RealFileSystem();
  // Every table of the game: an Enhanced Edition's languages, en_US edited.
  LayoutOptions options;
  options.locale = "en_US";
  auto layout = DescribeGame(fs, game, options);
  if (!layout) {
    std::cerr << layout.message() << "\n";
    return 1;
  }
  const DialogueTables tables = DialogueTablesOf(*layout);
  auto index = BuildStringIndex(fs, tables.main);
  if (!index) {
    std::cerr << index.message() << "\n";
    return 1;
  }
  for (int n = 0;; ++n) {
    const std::string tag = std::to_string(n);
    // Texts long enough that a save takes a while and can be caught in the middle.
    // Every language takes them, also where it showed the same old text as the one edited.
    TextsToSave texts;
    texts.also.pass_on = PassOn::kAll;
    texts.texts = {"Name " + tag, "True name " + tag, std::string(3000, 'u') + tag,
                   std::string(9000, 'i') + tag};
    SaveOutcome out = SaveItemTexts(fs, tables, ItemToSave(argv[2]), texts, *index);
    if (!out.status.ok()) {
      std::cerr << out.status.message() << "\n";
      return 1;
    }
  }
}
