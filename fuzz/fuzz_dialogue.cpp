// Any bytes as a dialogue file: the index build, the lookup of every strref, the line breaks of
// its texts and a save must neither crash nor read out of bounds nor allocate more than the file
// holds.
#include <cstdint>

#include "strings/dialogue_file.h"
#include "strings/save.h"
#include "strings/string_index.h"
#include "support/fixtures.h"
#include "support/memory_fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  testing::MemoryFileSystem fs;
  const std::string path = "Dialog.tlk";
  fs.files[path].assign(reinterpret_cast<const char*>(data), size);
  // How its texts break their lines: an answer, or an error for a file that is no table.
  auto breaks = LineBreaksOfTable(fs, path);
  auto index = BuildStringIndex(fs, path);
  if (index && !breaks) __builtin_trap();
  if (!index) return 0;
  for (int64_t r = 0; r < index->count(); ++r) {
    auto text = ExtractText(fs, path, *index, r);
    if (!text) __builtin_trap();  // a valid index must look up every string it holds
    if (text->size() != index->lengths[static_cast<size_t>(r)]) __builtin_trap();
  }

  // A save into any valid dialogue file gives a valid file whose index is the grown one, or
  // is refused with every file as it was.
  fs.files["RUBY.ITM"] = testing::MakeItem({0, 1, 2, 3});
  const auto files_before = fs.files;
  const auto lengths_before = index->lengths;
  SaveOutcome out =
      SaveItemTexts(fs, DialogueTablesIn(fs, ""), "RUBY.ITM", {"a", "", "bc", "def"}, *index);
  if (!out.status.ok()) {
    if (out.dialogue_replaced || fs.files != files_before || index->lengths != lengths_before) {
      __builtin_trap();
    }
    return 0;
  }
  if (!out.item_patched) __builtin_trap();
  auto rebuilt = BuildStringIndex(fs, path);
  if (!rebuilt || rebuilt->lengths != index->lengths || rebuilt->offsets != index->offsets) {
    __builtin_trap();
  }
  return 0;
}
