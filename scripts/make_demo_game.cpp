// Writes a small demo game folder: a dialogue file with a few dozen item texts, an Override
// folder, and item files whose references point into it; and, as an installed game has them,
// a chitin.key and data/ archives of the three kinds holding more items with texts in the same
// dialogue file. Every text here was written for Varnelle's demo.
//
//   make_demo_game FOLDER [commands.rtf]
//   make_demo_game --enhanced FOLDER
//
// With --enhanced it writes an Enhanced Edition's layout instead: UTF-8 tables for two
// languages under lang/, each with its female table, a weidu.conf naming the language, an
// engine.lua naming the game, a chitin.key with an archive, and an override folder.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "archives/archive_file.h"
#include "archives/resource_key.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using varnelle::kItemType;
using varnelle::MakeLocator;
using varnelle::testing::BiffResource;
using varnelle::testing::MakeBiff;
using varnelle::testing::MakeBlockBif;
using varnelle::testing::MakeCompressedBif;
using varnelle::testing::MakeDialogue;
using varnelle::testing::MakeItem;
using varnelle::testing::MakeResourceKey;
using varnelle::testing::WriteFile;

namespace {

// The Enhanced Edition demo. Its texts are UTF-8, with letters no single-byte code page of
// western Europe lacks and some it does (\u0107, \u2014), and tokens the game replaces.
int MakeEnhancedEdition(const fs::path& folder) {
  struct Language {
    const char* name;
    std::vector<std::string> male, female;
  };
  const std::vector<std::string> english = {
      "Rapier",                                                                      // 0
      "Rapi\u00E8re de la C\u00F4te",                                               // 1
      "A slender blade with a swept hilt.",                                          // 2
      "RAPI\u00C8RE DE LA C\u00D4TE\n\nMade for <CHARNAME> by a smith of "          // 3
      "Beregost \u2014 na\u00EFve about swords, they say, but not about steel.\n\n"
      "STATISTICS:\n\nTHAC0: +1\nDamage: 1D8 +1 (piercing)\nWeight: 3",
      "Ring",                                                                        // 4
      "Ring of \u0106iri\u0107's Caf\u00E9",                                          // 5
      "A copper ring, warm to the touch.",                                           // 6
      "RING OF \u0106IRI\u0106'S CAF\u00C9\n\nWhoever wears it is welcome at "       // 7
      "every table; <PRO_HESHE> never pays for <PRO_HISHER> coffee.",
      "Helmet",                                                                      // 8
      "Helm of the Sword Coast",                                                     // 9
      "A plain steel helm.",                                                         // 10
      "HELM OF THE SWORD COAST\n\nWorn by <CHARNAME> at Baldur's Gate.",            // 11
  };
  std::vector<std::string> english_female = english;
  english_female[3] = "RAPI\u00C8RE DE LA C\u00D4TE\n\nMade for <CHARNAME>, the lady of "
                      "the blade, by a smith of Beregost.\n\nSTATISTICS:\n\nTHAC0: +1\n"
                      "Damage: 1D8 +1 (piercing)\nWeight: 3";
  const std::vector<std::string> french = {
      "Rapi\u00E8re",
      "Rapi\u00E8re de la C\u00F4te",
      "Une lame fine \u00E0 la garde ouvrag\u00E9e.",
      "RAPI\u00C8RE DE LA C\u00D4TE\n\nForg\u00E9e pour <CHARNAME> \u00E0 Beregost.",
      "Anneau",
      "Anneau du Caf\u00E9",
      "Un anneau de cuivre.",
      "ANNEAU DU CAF\u00C9\n\nOn l'accueille \u00E0 toutes les tables.",
      "Casque",
      "Casque de la C\u00F4te des \u00C9p\u00E9es",
      "Un casque d'acier.",
      "CASQUE DE LA C\u00D4TE DES \u00C9P\u00C9ES\n\nPort\u00E9 par <CHARNAME>.",
  };
  std::vector<std::string> french_female = french;
  french_female[3] = "RAPI\u00C8RE DE LA C\u00D4TE\n\nForg\u00E9e pour <CHARNAME>, la "
                     "dame \u00E0 l'\u00E9p\u00E9e.";
  const Language languages[] = {{"en_US", english, english_female},
                                {"fr_FR", french, french_female}};
  for (const Language& language : languages) {
    const fs::path lang = folder / "lang" / language.name;
    fs::create_directories(lang);
    WriteFile(lang / "dialog.tlk", MakeDialogue(language.male));
    WriteFile(lang / "dialogF.tlk", MakeDialogue(language.female));
  }
  WriteFile(folder / "weidu.conf", "lang_dir = en_us\n");
  WriteFile(folder / "engine.lua", "engine_name = \"Varnelle Demo: Enhanced Edition\"\n");

  // The game's items in an archive, and one a mod put in override.
  const std::vector<std::pair<std::string, std::array<int32_t, 4>>> archived = {
      {"SW1H50", {0, 1, 2, 3}}, {"RING50", {4, 5, 6, 7}}, {"HELM50", {8, 9, 10, 11}}};
  std::vector<BiffResource> contents;
  std::vector<varnelle::KeyResource> resources;
  for (const auto& [name, refs] : archived) {
    const uint32_t index = static_cast<uint32_t>(contents.size());
    resources.push_back({name, kItemType, MakeLocator(0, index)});
    contents.push_back({MakeLocator(0, index), MakeItem(refs)});
  }
  // The first area of the game's start, which the mod installer looks for to know an Enhanced
  // Edition; its bytes are never read here.
  constexpr uint16_t kAreaType = 0x03F2;
  const uint32_t area = static_cast<uint32_t>(contents.size());
  resources.push_back({"OH1000", kAreaType, MakeLocator(0, area)});
  contents.push_back({MakeLocator(0, area), "AREAV1.0", kAreaType});
  fs::create_directories(folder / "data");
  WriteFile(folder / "data/EEITEMS.BIF", MakeBiff(contents));
  WriteFile(folder / "chitin.key", MakeResourceKey({{"data\\EEITEMS.BIF", 0, 1}}, resources));
  fs::create_directories(folder / "override");
  WriteFile(folder / "override/VNEERING.ITM", MakeItem({4, 5, 6, 7}));
  std::cout << "Enhanced Edition demo game folder written to " << folder.string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string usage =
      "usage: make_demo_game FOLDER [commands.rtf]\n"
      "       make_demo_game --enhanced FOLDER\n"
      "Writes a demo game folder (an original game; an Enhanced Edition with --enhanced).\n";
  const std::string first = argc >= 2 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::cout << usage;
    return 0;
  }
  if (argc == 3 && first == "--enhanced") return MakeEnhancedEdition(argv[2]);
  // Anything else that looks like an option is a mistake, never the name of the folder to write
  // (a folder of that name is given as ./-NAME).
  if (argc < 2 || argc > 3 || first.starts_with('-')) {
    std::cerr << usage;
    return 2;
  }
  const fs::path folder = argv[1];
  const std::vector<std::string> strings = {
      "<NO TEXT>",                                                          // 0
      "Long Sword",                                                         // 1
      "Long Sword +1 'Greywater'",                                          // 2
      "LONG SWORD\r\n\r\nThe long sword is the weapon of choice for most "  // 3
      "fighters of the Sword Coast: long enough to keep a foe at bay, light "
      "enough to swing all day.\r\n\r\nSTATISTICS:\r\n\r\nTHAC0: +0\r\n"
      "Damage: 1D8 (slashing)\r\nWeight: 4",
      "GREYWATER\r\n\r\nThis blade was forged at the edge of the Trollclaw "  // 4
      "fords and quenched in the river there. Its steel still carries a "
      "faint grey sheen, and it never rusts.\r\n\r\nSTATISTICS:\r\n\r\n"
      "THAC0: +1\r\nDamage: 1D8 +1 (slashing)\r\nWeight: 4",
      "Ring",                                                                 // 5
      "Ring of the Patient Watcher",                                          // 6
      "A plain silver band with a small grey stone.",                         // 7
      "RING OF THE PATIENT WATCHER\n\nThe wearer of this ring never sleeps "  // 8
      "through an ambush: the stone grows cold a moment before danger "
      "comes.\n\nSTATISTICS:\n\nCannot be surprised\nWeight: 0",
      "Amulet",                                                             // 9
      "Amulet of Quiet Steps",                                              // 10
      "A small amulet of dark wood on a leather cord.",                     // 11
      "AMULET OF QUIET STEPS\n\nCarved by a halfling scout who wanted to "  // 12
      "walk past a sleeping dragon and lived to tell of it.\n\nSTATISTICS:"
      "\n\nMove Silently: +20%\nWeight: 0",
      "Potion",                                                             // 13
      "Potion of Clear Thought",                                            // 14
      "A small flask of pale blue liquid.",                                 // 15
      "POTION OF CLEAR THOUGHT\n\nDrinking this potion sharpens the mind "  // 16
      "for a short while.\n\nSTATISTICS:\n\nIntelligence: +2 for 1 hour\n"
      "Weight: 1",
      "Shield",                                                            // 17
      "Buckler of the Lantern Ward",                                       // 18
      "A small round shield with a brass rim.",                            // 19
      "BUCKLER OF THE LANTERN WARD\n\nThe watchmen of a river town once "  // 20
      "carried these bucklers on night patrols; a lantern hook is riveted "
      "to the rim.\n\nSTATISTICS:\n\nArmor Class: +1\nWeight: 3",
      "Cloak",                                                             // 21
      "Cloak of the Fen Walker",                                           // 22
      "A heavy cloak of oiled green wool.",                                // 23
      "CLOAK OF THE FEN WALKER\n\nMarsh guides swear that whoever wears "  // 24
      "this cloak can cross bog and fen without sinking an inch.\n\n"
      "STATISTICS:\n\nSave vs. Breath: +1\nWeight: 2",
      "",                                                                    // 25
      "Dagger",                                                              // 26
      "Dagger of the Last Word",                                             // 27
      "DAGGER\r\n\r\nA short, double-edged blade, easily hidden in a boot "  // 28
      "or a sleeve.\r\n\r\nSTATISTICS:\r\n\r\nDamage: 1D4 (piercing)\r\n"
      "Weight: 1",
      "DAGGER OF THE LAST WORD\n\nIts owner always had the last word in "  // 29
      "an argument, and usually the last strike as well.\n\nSTATISTICS:\n"
      "\nTHAC0: +2\nDamage: 1D4 +2 (piercing)\nWeight: 1",
      "Helmet",                                                             // 30
      "Helm of Steady Nerves",                                              // 31
      "A steel helm with a narrow nose guard.",                             // 32
      "HELM OF STEADY NERVES\n\nWhoever wears this helm stands firm when "  // 33
      "others flee.\n\nSTATISTICS:\n\nImmunity to fear\nWeight: 2",
  };
  const int32_t count = static_cast<int32_t>(strings.size());

  fs::create_directories(folder / "Override");
  WriteFile(folder / "Dialog.tlk", MakeDialogue(strings));
  struct Item {
    const char* name;
    std::array<int32_t, 4> refs;
  } items[] = {
      {"VNSWORD.ITM", {1, 2, 3, 4}},
      {"VNRING.ITM", {5, 6, 7, 8}},
      {"VNAMULET.ITM", {9, 10, 11, 12}},
      {"VNPOTION.ITM", {13, 14, 15, 16}},
      {"VNSHIELD.ITM", {17, 18, 19, 20}},
      {"VNCLOAK.ITM", {21, 22, 23, 24}},
      {"VNHELM.ITM", {30, 31, 32, 33}},
      // A new item whose identified description was never given a text.
      {"VNDAGGER.ITM", {26, 27, 28, -1}},
      // An item made for a larger dialogue file than this one.
      {"VNLOST.ITM", {count, count + 1, 3, count + 100}},
  };
  for (const Item& item : items) {
    WriteFile(folder / "Override" / item.name, MakeItem(item.refs));
  }

  // The game's own items, in archives as an install keeps them. Each archive's items are
  // listed in the key by name, type and locator (archive index, resource index).
  struct ArchivedItem {
    const char* name;
    std::array<int32_t, 4> refs;
  };
  using varnelle::ArchiveKind;
  struct Archive {
    const char* key_name;  // as the key names it
    const char* file;      // as it lies on disk; "" for an archive the install lacks
    ArchiveKind kind;
    std::vector<ArchivedItem> items;
  } archives[] = {
      // Plain (BIFFV1). Its VNSWORD is the game's copy; the one in Override wins.
      {"data\\ITEMS.BIF",
       "data/ITEMS.BIF",
       ArchiveKind::kPlain,
       {{"SW1H01", {1, 1, 3, 3}}, {"DAGG01", {26, 26, 28, 28}}, {"VNSWORD", {1, 1, 3, 3}}}},
      // Compressed whole (BIF V1.0), kept as a .cbf in place of the .bif, as CD installs do.
      {"data\\JEWELS.BIF",
       "data/JEWELS.CBF",
       ArchiveKind::kCompressed,
       {{"RING01", {5, 5, 7, 7}}, {"RING02", {5, 6, 7, 8}}, {"AMUL01", {9, 10, 11, 12}}}},
      // Compressed in blocks (BIFCV1.0), its name on disk in another letter case.
      {"data\\ARMOR.BIF",
       "data/armor.bif",
       ArchiveKind::kBlocks,
       {{"SHLD01", {17, 18, 19, 20}},
        {"CLCK01", {21, 22, 23, 24}},
        {"HELM01", {30, 31, 32, 33}},
        {"POTN01", {13, 14, 15, 16}}}},
      // An expansion's archive that this install does not have: its item is listed but cannot
      // be opened.
      {"data\\EXPANSN.BIF", "", ArchiveKind::kPlain, {{"VNEXPAN", {0, 0, 0, 0}}}},
  };
  std::vector<varnelle::KeyArchive> key_archives;
  std::vector<varnelle::KeyResource> key_resources;
  fs::create_directories(folder / "data");
  for (uint32_t a = 0; a < std::size(archives); ++a) {
    const Archive& archive = archives[a];
    key_archives.push_back({archive.key_name, 0, 1});
    std::vector<BiffResource> contents;
    for (const ArchivedItem& item : archive.items) {
      const uint32_t index = static_cast<uint32_t>(contents.size());
      key_resources.push_back({item.name, kItemType, MakeLocator(a, index)});
      contents.push_back({MakeLocator(0, index), MakeItem(item.refs)});
    }
    // Archives hold other resources too: a spell the item list passes over.
    const uint32_t spell = static_cast<uint32_t>(contents.size());
    key_resources.push_back({"SPWI10" + std::to_string(a), 0x03EE, MakeLocator(a, spell)});
    contents.push_back({MakeLocator(0, spell), "SPL V1  ", 0x03EE});
    if (!*archive.file) continue;
    const std::string biff = MakeBiff(contents);
    WriteFile(folder / archive.file, archive.kind == ArchiveKind::kPlain ? biff
                                     : archive.kind == ArchiveKind::kCompressed
                                         ? MakeCompressedBif(biff)
                                         : MakeBlockBif(biff, 256));
  }
  WriteFile(folder / "chitin.key", MakeResourceKey(key_archives, key_resources));

  if (argc >= 3 && fs::exists(argv[2])) {
    fs::copy_file(argv[2], folder / "commands.rtf", fs::copy_options::overwrite_existing);
  }
  std::cout << "Demo game folder written to " << folder.string() << "\n";
  return 0;
}
