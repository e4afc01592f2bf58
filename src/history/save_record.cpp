/*
 * Writes one save record as a compact line of JSON and reads such a line back, checking each
 * field's type and range before it is stored. SaveRecordLine and SaveRecordStart build their text
 * the same way (names made UTF-8, compact dump, "item" first), so a reader can pick an item's
 * lines by their prefix without parsing them. ParseSaveRecord limits the line's length, parses
 * without exceptions, and passes the object to TakeRecord, whose helpers accept a key only in the
 * form the writer gives it. CheckOfText and UtcTime make the text checks and UTC times that
 * records hold.
 */
#include "history/save_record.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/text_encoding.h"

namespace varnelle {
namespace {

using Json = nlohmann::ordered_json;

// One table serves both ways: the name when writing, the value when reading. A name not in the
// table is refused on reading.
constexpr std::array<std::pair<ItemPlace, const char*>, 3> kPlaceNames = {{
    {ItemPlace::kOverride, "override"},
    {ItemPlace::kFromArchive, "archive"},
    {ItemPlace::kFile, "file"},
}};

// A name as JSON can hold it: UTF-8, each byte that is not part of a character as U+FFFD.
std::string AsUtf8(const std::string& text) {
  // nlohmann's dump throws on invalid UTF-8 by default, so a name in another encoding is converted
  // first; valid UTF-8 passes through unchanged.
  return FirstMalformedUtf8(text) ? TextEncoding::Utf8().ToUtf8(text) : text;
}

Json ChecksJson(const std::array<std::optional<TextCheck>, 4>& checks) {
  Json out = Json::array();
  for (const auto& check : checks) {
    // Always four entries: [length, crc32] for a known check and null for an unknown one, the form
    // TakeCheck reads.
    out.push_back(check ? Json::array({check->length, check->crc32}) : Json());
  }
  return out;
}

// The reader: each part checked for its type and range before it is taken.

std::optional<int64_t> IntegerOf(const Json& value) {
  // The unsigned case is tested first, because the parser stores non-negative integers as unsigned
  // and one above INT64_MAX would wrap if read as int64_t. Floats and other types give nullopt.
  if (value.is_number_unsigned()) {
    const auto u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

std::optional<uint32_t> Uint32Of(const Json& value) {
  const auto n = IntegerOf(value);
  // The value must lie between 0 and 4294967295; -1 and 4294967296 both fail.
  if (!n || *n < 0 || *n > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(*n);
}

const Json* Member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

Status Wrong(const char* key, const char* what) {
  return Status::Error(std::string("its \"") + key + "\" is not " + what);
}

Status TakeText(const Json& object, const char* key, bool required, std::string& out) {
  const Json* value = Member(object, key);
  // A missing required key is named in the error; a missing optional key leaves `out` as it was.
  if (!value) return required ? Status::Error(std::string("it has no \"") + key + "\"") : Status();
  if (!value->is_string()) return Wrong(key, "a text");
  out = value->get<std::string>();
  return Status::Ok();
}

template <class T, class Take>
Status TakeFour(const Json& object, const char* key, bool required, const char* what,
                std::array<T, 4>& out, Take take) {
  const Json* value = Member(object, key);
  if (!value) return required ? Status::Error(std::string("it has no \"") + key + "\"") : Status();
  // The value must have exactly four entries. The first entry that `take` refuses fails the whole
  // key, even after earlier slots were written, and ParseSaveRecord then drops the record.
  if (!value->is_array() || value->size() != 4) return Wrong(key, what);
  for (size_t k = 0; k < 4; ++k) {
    if (!take((*value)[k], out[k])) return Wrong(key, what);
  }
  return Status::Ok();
}

bool TakeRef(const Json& value, int32_t& out) {
  const auto n = IntegerOf(value);
  // A strref must fit int32_t, negatives included: -1 fits and 2147483648 does not.
  if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out = static_cast<int32_t>(*n);
  return true;
}

bool TakeCheck(const Json& value, std::optional<TextCheck>& out) {
  // null means the check was not known and leaves `out` at nullopt.
  if (value.is_null()) return true;
  if (!value.is_array() || value.size() != 2) return false;
  const auto length = Uint32Of(value[0]);
  const auto crc = Uint32Of(value[1]);
  if (!length || !crc) return false;
  out = TextCheck{*length, *crc};
  return true;
}

Status TakeRecord(const Json& json, SaveRecord& record) {
  // item, time, game, refs_before and refs_after are required; any other key may be missing and
  // keeps SaveRecord's default. The error names the first bad key in this order.
  if (!json.is_object()) return Status::Error("it is not a record");
  VARNELLE_RETURN_IF_ERROR(TakeText(json, "item", true, record.item));
  VARNELLE_RETURN_IF_ERROR(TakeText(json, "time", true, record.time));
  VARNELLE_RETURN_IF_ERROR(TakeText(json, "game", true, record.game));
  std::string place;
  VARNELLE_RETURN_IF_ERROR(TakeText(json, "place", false, place));
  // An absent or empty "place" keeps kOverride; any other text must be one of the three names.
  if (!place.empty()) {
    bool known = false;
    for (const auto& [value, name] : kPlaceNames) {
      if (place == name) {
        record.place = value;
        known = true;
      }
    }
    if (!known) return Wrong("place", "override, archive or file");
  }
  VARNELLE_RETURN_IF_ERROR(TakeText(json, "file", false, record.file));
  VARNELLE_RETURN_IF_ERROR(TakeText(json, "language", false, record.language));
  if (const Json* languages = Member(json, "languages")) {
    if (!languages->is_array()) return Wrong("languages", "a list of languages");
    for (const Json& language : *languages) {
      // A single entry that is not text fails the whole record.
      if (!language.is_string()) return Wrong("languages", "a list of languages");
      record.languages.push_back(language.get<std::string>());
    }
  }
  VARNELLE_RETURN_IF_ERROR(TakeFour(json, "changed", false, "four true or false", record.changed,
                                    [](const Json& value, bool& out) {
                                      if (!value.is_boolean()) return false;
                                      out = value.get<bool>();
                                      return true;
                                    }));
  VARNELLE_RETURN_IF_ERROR(
      TakeFour(json, "refs_before", true, "four strrefs", record.refs_before, TakeRef));
  VARNELLE_RETURN_IF_ERROR(
      TakeFour(json, "refs_after", true, "four strrefs", record.refs_after, TakeRef));
  if (const Json* elsewhere = Member(json, "refs_before_elsewhere")) {
    if (!elsewhere->is_boolean()) return Wrong("refs_before_elsewhere", "true or false");
    record.refs_before_elsewhere = elsewhere->get<bool>();
  }
  VARNELLE_RETURN_IF_ERROR(
      TakeFour(json, "texts_before", false, "four text checks", record.texts_before, TakeCheck));
  VARNELLE_RETURN_IF_ERROR(
      TakeFour(json, "texts_after", false, "four text checks", record.texts_after, TakeCheck));
  return Status::Ok();
}

}  // namespace

TextCheck CheckOfText(std::string_view bytes) {
  // crc32(0, Z_NULL, 0) gives the starting value. Each piece of at most 2^30 bytes fits zlib's
  // uInt count, and feeding the pieces in turn gives the same CRC as one pass, so an empty text
  // has length 0 and CRC 0.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes its length as a 32-bit count; a text of the game is far shorter, but any length
  // goes through in pieces.
  for (std::string_view rest = bytes; !rest.empty();) {
    const auto piece = static_cast<uInt>(std::min<size_t>(rest.size(), 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(rest.data()), piece);
    rest.remove_prefix(piece);
  }
  return {static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(crc)};
}

std::string UtcTime(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Flooring drops the fraction, so 10:31:05.9 becomes 10:31:05. Unlike a cast, floor rounds times
  // before 1970 down, so the day is right and the time of day is never negative.
  const auto seconds = floor<std::chrono::seconds>(when);
  const auto day = floor<days>(seconds);
  const year_month_day date{day};
  const hh_mm_ss time{seconds - day};
  char text[40];
  // Every field has a fixed width, and 40 bytes leave room for any year that year_month_day can
  // hold.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string SaveRecordLine(const SaveRecord& record) {
  Json languages = Json::array();
  for (const std::string& language : record.languages) languages.push_back(AsUtf8(language));
  // A place missing from the table is written as "override".
  const char* place = "override";
  for (const auto& [value, name] : kPlaceNames) {
    if (record.place == value) place = name;
  }
  // ordered_json keeps this key order. "item" must stay first, because readers match
  // SaveRecordStart's prefix against the start of these lines.
  const Json json = {{"item", AsUtf8(record.item)},
                     {"time", AsUtf8(record.time)},
                     {"game", AsUtf8(record.game)},
                     {"place", place},
                     {"file", AsUtf8(record.file)},
                     {"language", AsUtf8(record.language)},
                     {"languages", std::move(languages)},
                     {"changed", record.changed},
                     {"refs_before", record.refs_before},
                     {"refs_after", record.refs_after},
                     {"refs_before_elsewhere", record.refs_before_elsewhere},
                     {"texts_before", ChecksJson(record.texts_before)},
                     {"texts_after", ChecksJson(record.texts_after)}};
  // Without an indent, dump writes no line breaks and escapes control characters, so a record
  // stays on one line.
  return json.dump();
}

std::string SaveRecordStart(const std::string& item) {
  // The same AsUtf8 and dump as SaveRecordLine give a byte-identical prefix: SW1H01.ITM gives
  // {"item":"SW1H01.ITM",.
  return "{\"item\":" + Json(AsUtf8(item)).dump() + ",";
}

Result<SaveRecord> ParseSaveRecord(std::string_view line) {
  // The length is checked before parsing, so an oversized line is never parsed.
  if (line.size() > kMaxRecordLine) return Status::Error("it is too long for a record");
  // With exceptions off, malformed JSON yields a discarded value instead of throwing.
  const Json json = Json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return Status::Error("it is not JSON");
  SaveRecord record;
  // Valid JSON still fails here when a key is missing or has the wrong form; the error is
  // TakeRecord's message.
  VARNELLE_RETURN_IF_ERROR(TakeRecord(json, record));
  return record;
}

}  // namespace varnelle
