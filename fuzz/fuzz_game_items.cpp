// Any bytes as a game: a chitin.key, a baldur.ini and an archive, laid out as
//   [key length, 2 bytes][key][ini length, 2 bytes][ini][archive]
// in a game folder whose archive is found as data/ITEMS.BIF and, through the ini's aliases,
// as CD1's data/MORE.CBF. Listing must succeed exactly when the key reads; a row marked
// unavailable must not read, and a row that reads must hold the names the list showed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "archives/game_items.h"
#include "archives/resource_key.h"
#include "platform/bytes.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/memory_fs.h"

namespace {

// The next part of the input: a 2-byte length and as many bytes as there are of it.
std::string_view Part(std::string_view& input) {
  if (input.size() < 2) {
    input = {};
    return {};
  }
  const size_t length = std::min<size_t>(varnelle::ReadU16(input, 0), input.size() - 2);
  std::string_view part = input.substr(2, length);
  input.remove_prefix(2 + length);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string key(Part(input));
  const std::string ini(Part(input));
  const std::string archive(input);

  testing::MemoryFileSystem fs;
  testing::AddFile(fs, "game/chitin.key", key);
  testing::AddFile(fs, "game/baldur.ini", ini);
  testing::AddFile(fs, "game/data/ITEMS.BIF", archive);
  testing::AddFile(fs, "cd1/DATA/MORE.CBF", archive);
  testing::AddFile(fs, "game/Override/OVR.ITM", testing::MakeItem({1, 2, 3, 4}));
  const WindowsPathMapper mapper = [](const std::string& path) {
    return path.rfind("C:\\cd1", 0) == 0 ? std::string("cd1") : std::string();
  };

  auto items = ListGameItems(fs, "game", mapper);
  if (items.ok() != ParseResourceKey(key, "chitin.key").ok()) __builtin_trap();
  if (!items) return 0;
  size_t reads = 0;
  for (size_t i = 0; i < items->size(); ++i) {
    const GameItem& item = (*items)[i];
    if (i > 0 && !((*items)[i - 1].resref < item.resref)) __builtin_trap();
    if (item.resref.empty() || item.resref.size() > kResrefMaxLength) __builtin_trap();
    if (item.available == !item.problem.empty()) __builtin_trap();
    if (++reads > 8) continue;  // each read opens the archive again: a few are enough
    auto bytes = ReadGameItem(fs, item);
    if (!item.available && bytes.ok()) __builtin_trap();
    if (!bytes) continue;
    const bool names = bytes->size() >= 16 && bytes->compare(0, 4, "ITM ") == 0;
    const std::array<int32_t, 2> refs = {names ? ReadI32(*bytes, 8) : -1,
                                         names ? ReadI32(*bytes, 12) : -1};
    if (refs != item.name_refs) __builtin_trap();
    const bool descriptions = names && bytes->size() >= 88;
    const std::array<int32_t, 2> description_refs = {descriptions ? ReadI32(*bytes, 80) : -1,
                                                     descriptions ? ReadI32(*bytes, 84) : -1};
    if (description_refs != item.description_refs) __builtin_trap();
  }
  return 0;
}
