// Any bytes as a game's history of saves, fed in pieces as the reader gets a file: it must give
// its records and a count of skipped lines without a crash or an exception, within its bounds,
// and every record it gives must be written back as a line that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "history/history_file.h"

namespace {

bool Same(const varnelle::SaveRecord& a, const varnelle::SaveRecord& b) {
  return a.item == b.item && a.time == b.time && a.game == b.game && a.place == b.place &&
         a.file == b.file && a.language == b.language && a.languages == b.languages &&
         a.changed == b.changed && a.refs_before == b.refs_before && a.refs_after == b.refs_after &&
         a.refs_before_elsewhere == b.refs_before_elsewhere && a.texts_before == b.texts_before &&
         a.texts_after == b.texts_after;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  if (size == 0) return 0;
  // The first byte chooses the size of the pieces and whether one item is asked for.
  const size_t piece = 1 + data[0] % 64;
  const bool one_item = data[0] & 0x80;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  HistoryReader reader("/games/BG", one_item ? "SW1H01.ITM" : "");
  for (size_t at = 0; at < bytes.size(); at += piece) reader.Feed(bytes.substr(at, piece));
  const History history = reader.Finish();
  if (history.records.size() + history.skipped > bytes.size() + 1) __builtin_trap();
  for (const SaveRecord& record : history.records) {
    if (record.game != "/games/BG") __builtin_trap();
    if (one_item && record.item != "SW1H01.ITM") __builtin_trap();
    auto again = ParseSaveRecord(SaveRecordLine(record));
    if (!again || !Same(*again, record)) __builtin_trap();
  }
  const std::vector<int> numbers = VersionNumbers(history.records);
  if (numbers.size() != history.records.size()) __builtin_trap();
  return 0;
}
