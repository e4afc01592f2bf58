// Writes the small seed files the fuzz targets start from (fuzz/corpus/<target>/).
//   make_fuzz_seeds FUZZ_CORPUS_FOLDER
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "archives/resource_key.h"
#include "history/save_record.h"
#include "platform/bytes.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace varnelle;
using namespace varnelle::testing;

namespace {

// Creates the target's folder on each call, so seeds for a new target need no separate setup; a
// folder that already exists is left as it is.
void Seed(const fs::path& folder, const std::string& target, const std::string& name,
          const std::string& bytes) {
  fs::create_directories(folder / target);
  WriteFile(folder / target / name, bytes);
}

// A package: a 40-byte header of ten little-endian fields, the item, then four texts.
std::string Package(const std::string& item, const std::vector<std::string>& texts) {
  // Each text's offset follows the header and the item and grows by each earlier text's size.
  // Example: a 100-byte item with texts of 4 and 12 bytes puts them at offsets 140 and 144. The
  // header is 40 bytes only when exactly four texts are given, as both callers do.
  std::string out;
  uint32_t offset = 40 + static_cast<uint32_t>(item.size());
  AppendU32(out, 40);
  AppendU32(out, static_cast<uint32_t>(item.size()));
  for (const auto& t : texts) {
    AppendU32(out, offset);
    AppendU32(out, static_cast<uint32_t>(t.size()));
    offset += static_cast<uint32_t>(t.size());
  }
  out += item;
  for (const auto& t : texts) out += t;
  return out;
}

// The seeds of the archive readers: a small game's key, its archive in each of the three kinds,
// and the whole game laid out as fuzz_game_items reads it.
void ArchiveSeeds(const fs::path& out) {
  // Locators are (archive index, resource index). LOST01 points into the third archive, of which
  // no bytes are written here.
  const std::string key = MakeResourceKey(
      {{"data\\ITEMS.BIF", 0, 1}, {"data\\MORE.BIF", 0, 4}, {"data\\GONE.BIF", 0, 8}},
      {{"SW1H01", kItemType, MakeLocator(0, 0)},
       {"RING01", kItemType, MakeLocator(0, 2)},
       {"SPWI101", 0x03EE, MakeLocator(0, 1)},
       {"AMUL01", kItemType, MakeLocator(1, 0)},
       {"OVR", kItemType, MakeLocator(1, 1)},
       {"LOST01", kItemType, MakeLocator(2, 0)}});
  Seed(out, "fuzz_resource_key", "three-archives", key);
  Seed(out, "fuzz_resource_key", "empty", MakeResourceKey({}, {}));

  // Resource indices 0 to 2 match the key's entries for archive 0: SW1H01, SPWI101 and RING01.
  const std::string biff = MakeBiff({{MakeLocator(0, 0), MakeItem({1, 2, 3, 4}, 100)},
                                     {MakeLocator(0, 1), "SPL V1  ", 0x03EE},
                                     {MakeLocator(0, 2), MakeItem({5, 6, 7, 8}, 120)}},
                                    1);
  const std::string archives[] = {biff, MakeCompressedBif(biff), MakeBlockBif(biff, 100)};
  const char* names[] = {"plain", "compressed", "blocks"};
  // Dropping the first eight bytes removes each kind's signature, so mutations fall on the body.
  // The byte 1, 2 or 3 in front stands for plain, compressed or blocks, in the order of names.
  for (size_t kind = 0; kind < 3; ++kind) {
    // The first byte puts the signature back in front of the rest.
    Seed(out, "fuzz_archive", names[kind], static_cast<char>(kind + 1) + archives[kind].substr(8));
  }
  // A leading zero byte pairs with the untouched compressed archive, signature included.
  Seed(out, "fuzz_archive", "as-is", '\0' + archives[1]);

  // Each part carries a two-byte length before its bytes, so the reader can split one input into
  // key, settings and archive. Sizes above 65535 would wrap, but the key and ini here are far
  // smaller.
  auto part = [](const std::string& bytes) {
    std::string out(2, '\0');
    PutU16(out, 0, static_cast<uint16_t>(bytes.size()));
    return out + bytes;
  };
  // One alias has a single path and one has two paths separated by a semicolon, both with CRLF
  // line ends.
  const std::string ini = "[Alias]\r\nHD0:=C:\\game\\\r\nCD1:=D:\\;C:\\cd1\\\r\n";
  for (size_t kind = 0; kind < 3; ++kind) {
    // The key, then the ini, then the archive, in the order the three parts are read back.
    Seed(out, "fuzz_game_items", names[kind], part(key) + part(ini) + archives[kind]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_fuzz_seeds FUZZ_CORPUS_FOLDER\n";
    return 2;
  }
  const fs::path out = argv[1];
  Seed(out, "fuzz_dialogue", "empty-table", MakeDialogue({}));
  Seed(out, "fuzz_dialogue", "five-strings",
       MakeDialogue({"Sword", "Shield", "", "Long Sword", "A blade of\r\nfine steel."}));
  Seed(out, "fuzz_dialogue", "item-texts",
       MakeDialogue({"Ring", "Ring of Ages", "A ring.", "RING OF AGES\n\nOld."}));
  Seed(out, "fuzz_item", "v1", MakeItem({0, 1, 2, 3}));
  Seed(out, "fuzz_item", "no-text", MakeItem({-1, -1, -1, -1}, 88));
  Seed(out, "fuzz_package", "ruby",
       Package(MakeItem({0, 1, 2, 3}), {"Ruby", "Ruby of Ages", "A red stone.", "It glows."}));
  // All four text offsets equal 40 plus the item's size, since every text is zero bytes long.
  Seed(out, "fuzz_package", "empty-texts", Package(MakeItem({5, 6, 7, 8}), {"", "", "", ""}));
  // The newer layout nests each folder in a block with its path. The older one gives the path
  // directly as the value of "1".
  Seed(out, "fuzz_vdf", "library-folders",
       "\"libraryfolders\"\n{\n\t\"contentstatsid\"\t\t\"-3712457180361345474\"\n"
       "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/ann/.local/share/Steam\"\n\t\t\"label\"\t\t\"\"\n"
       "\t\t\"apps\"\n\t\t{\n\t\t\t\"228280\"\t\t\"11476843839\"\n\t\t}\n\t}\n"
       "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/games/Steam Library\"\n\t}\n}\n");
  Seed(out, "fuzz_vdf", "library-folders-old",
       "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1561832478\"\n"
       "\t\"ContentStatsID\"\t\t\"-158337411110787451\"\n"
       "\t\"1\"\t\t\"D:\\\\SteamLibrary\"\n}\n");
  // Starts with a UTF-8 byte order mark and also covers a line comment, escaped quotes, an
  // unquoted word, a trailing condition and blocks nested on one line.
  Seed(out, "fuzz_vdf", "comments-escapes-conditions",
       "\xEF\xBB\xBF// a comment\n\"AppState\"\n{\n\t\"name\"\t\"A \\\"B\\\"\\n\"\n"
       "\tbare word\n\t\"cond\"\t\"x\"\t[$WIN32]\n\t\"n\" { \"a\" { \"b\" \"c\" } }\n}\n");
  // The sshfs line's \040 stands for a space in the mount point, and /mnt/ssd is mounted twice,
  // first by autofs.
  Seed(out, "fuzz_mount_table", "network",
       "/dev/sda2 / ext4 rw 0 0\nnas:/export /mnt/nas nfs4 rw 0 0\n"
       "ann@host: /home/ann/GOG\\040Games fuse.sshfs rw 0 0\n"
       "systemd-1 /mnt/ssd autofs rw 0 0\n/dev/sdb1 /mnt/ssd ext4 rw 0 0\n");
  Seed(out, "fuzz_game_settings", "weidu.conf", "lang_dir = en_us\n");
  Seed(out, "fuzz_game_settings", "engine.lua",
       "engine_mode = 0\nengine_name = \"Baldur's Gate - Enhanced Edition\"\n"
       "-- engine_name = 'old'\n");
  Seed(out, "fuzz_game_settings", "baldur.lua",
       "SetPrivateProfileString('Program Options','Volume Music','40')\n"
       "SetPrivateProfileString('Language','Text','de_DE')\n"
       "SETPRIVATEPROFILESTRING(\"language\", \"TEXT\", \"pl_PL\") -- a comment\n");
  Seed(out, "fuzz_markup", "description",
       " ^RFlame Tongue^- of <CHARNAME>  the <PRO_CLASS>\r\n\r\n^0xFF00D7FFSTATISTICS:^-\n"
       "Damage:  1d8 +1, <CHARNMAE> < ^Q^0x12 \t\n\n");
  Seed(out, "fuzz_markup", "note", "^NNOTE: <SPEAKTO>^-");
  // A history of saves, after the byte that chooses how the reader is fed: two records of the
  // fuzzer's game and a line cut short.
  SaveRecord saved;
  saved.item = "SW1H01.ITM";
  saved.time = "2026-12-14T10:31:05Z";
  saved.game = "/games/BG";
  saved.file = "/games/BG/override/SW1H01.ITM";
  saved.language = "en_US";
  saved.languages = {"en_US", "fr_FR"};
  saved.changed = {false, true, false, false};
  saved.refs_before = {0, 1, -1, 3};
  saved.refs_after = {4, 5, 6, 7};
  saved.texts_before = {CheckOfText("Sword"), CheckOfText("Sun Blade"), std::nullopt,
                        CheckOfText("A blade.")};
  saved.texts_after = {CheckOfText("Sword"), CheckOfText("Dawn Blade"), CheckOfText(""),
                       CheckOfText("A blade.")};
  const std::string first = SaveRecordLine(saved);
  // The second record starts from the refs the first one left, so the two records chain.
  saved.refs_before = saved.refs_after;
  saved.refs_after = {8, 9, 10, 11};
  // The leading byte chooses how the reader is fed. The CRLF tests the other line end, and only
  // the first 50 characters of the first line are kept.
  Seed(out, "fuzz_history", "two-records-and-a-cut",
       "\x85" + first + "\n" + SaveRecordLine(saved) + "\r\n" + first.substr(0, 50));
  ArchiveSeeds(out);
  std::cout << "Seeds written to " << out.string() << "\n";
  return 0;
}
