// Writes the small seed files the fuzz targets start from (fuzz/corpus/<target>/).
//   make_fuzz_seeds FUZZ_CORPUS_FOLDER
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace varnelle;
using namespace varnelle::testing;

namespace {

void Seed(const fs::path& folder, const std::string& target, const std::string& name,
          const std::string& bytes) {
  fs::create_directories(folder / target);
  WriteFile(folder / target / name, bytes);
}

// A package: a 40-byte header of ten little-endian fields, the item, then four texts.
std::string Package(const std::string& item, const std::vector<std::string>& texts) {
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
  Seed(out, "fuzz_package", "empty-texts", Package(MakeItem({5, 6, 7, 8}), {"", "", "", ""}));
  std::cout << "Seeds written to " << out.string() << "\n";
  return 0;
}
