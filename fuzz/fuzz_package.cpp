// Any bytes as a package file: the reader and a whole import into a game folder must either
// install the item whole or refuse with a message; never crash, read out of bounds, allocate
// what a header claims beyond the file, or leave a temporary file in the game folder.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "items/item_refs.h"
#include "packages/package_file.h"
#include "packages/package_import.h"
#include "platform/file_toolkit.h"
#include "strings/save.h"
#include "support/memory_fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  testing::MemoryFileSystem fs;
  fs.folders.insert("packages");
  fs.folders.insert("game");
  fs.files["packages/FUZZ.KPX"].assign(reinterpret_cast<const char*>(data), size);

  auto read = ReadPackage(fs, "packages/FUZZ.KPX");
  if (read) {
    // Every range the reader accepted lies inside the file.
    if (read->item.size() > size) __builtin_trap();
    for (const std::string& text : read->texts) {
      if (text.size() > size) __builtin_trap();
    }
  } else if (read.message().empty()) {
    __builtin_trap();
  }

  const ImportChoices choices;
  auto imported = ImportPackage(fs, "packages/FUZZ.KPX", "game/", choices);
  // Installed exactly when the package reads, carries an item file, and its texts can be held
  // in the game's encoding and saved; the texts handed back are the package's in that encoding.
  std::optional<PackageTexts> converted;
  if (read && CheckItemHead(read->item, "item").ok()) {
    auto texts =
        PackageTextsForGame(read->texts, choices.game_encoding, choices.package_code_page);
    if (texts) converted = *texts;
    // A text a save would refuse (too long, a zero byte) is refused before anything is installed.
    for (size_t k = 0; converted && k < converted->size(); ++k) {
      if (!CheckNewText(k, (*converted)[k]).ok()) converted.reset();
    }
  }
  if (imported.ok() != converted.has_value()) __builtin_trap();
  if (imported) {
    if (imported->item_path != "game/Override/FUZZ.itm") __builtin_trap();
    if (imported->texts != *converted) __builtin_trap();
    if (fs.files[imported->item_path] != read->item) __builtin_trap();
  } else {
    if (imported.message().empty()) __builtin_trap();
    if (fs.folders.count("game/Override")) __builtin_trap();  // nothing changed for a bad package
  }
  if (fs.files.count(TemporaryNameFor("game/Override/FUZZ.itm"))) __builtin_trap();
  return 0;
}
