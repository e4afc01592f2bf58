// A save's record as a line of JSON: written, read back the same, and every damaged line refused
// with the reason, never a crash.
#include "history/save_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace varnelle {
namespace {

using ::testing::HasSubstr;

// Fills every field with a value off its default, so a field the line drops or misreads shows up
// when read back. refs_before ends at 2147483647, the largest int32, and texts_before ends with
// 4294967295 twice, the largest uint32, so both limits must round-trip. Slot 2 of texts_before is
// nullopt, a strref with no text.
SaveRecord FullRecord() {
  SaveRecord r;
  r.item = "SW1H01.ITM";
  r.time = "2026-12-14T10:31:05Z";
  // The game path carries an apostrophe and double quotes, which the JSON line has to escape and
  // read back unchanged.
  r.game = "/home/me/Baldur's \"Gate\"";
  r.place = ItemPlace::kFromArchive;
  r.file = "/home/me/BG/override/SW1H01.ITM";
  r.language = "fr_FR";
  r.languages = {"fr_FR", "de_DE"};
  r.changed = {false, true, false, true};
  r.refs_before = {7, 8, -1, 2147483647};
  r.refs_after = {40, 41, 42, 43};
  r.texts_before = {TextCheck{5, 1529145355}, TextCheck{0, 0}, std::nullopt,
                    TextCheck{4294967295u, 4294967295u}};
  r.texts_after = {TextCheck{1, 2}, TextCheck{3, 4}, TextCheck{5, 6}, TextCheck{7, 8}};
  return r;
}

// Compares field by field, so a failure names the field that did not survive the round trip.
void ExpectSame(const SaveRecord& a, const SaveRecord& b) {
  EXPECT_EQ(a.item, b.item);
  EXPECT_EQ(a.time, b.time);
  EXPECT_EQ(a.game, b.game);
  EXPECT_EQ(a.place, b.place);
  EXPECT_EQ(a.file, b.file);
  EXPECT_EQ(a.language, b.language);
  EXPECT_EQ(a.languages, b.languages);
  EXPECT_EQ(a.changed, b.changed);
  EXPECT_EQ(a.refs_before, b.refs_before);
  EXPECT_EQ(a.refs_after, b.refs_after);
  EXPECT_EQ(a.refs_before_elsewhere, b.refs_before_elsewhere);
  EXPECT_EQ(a.texts_before, b.texts_before);
  EXPECT_EQ(a.texts_after, b.texts_after);
}

TEST(SaveRecordTest, ALineReadsBackAsTheRecordItWasWrittenFrom) {
  // A record of defaults, apart from a file place, -1 in every ref slot and refs_before_elsewhere
  // set, checked beside the full one.
  SaveRecord bare;
  bare.item = "/elsewhere/ring.itm";
  bare.place = ItemPlace::kFile;
  bare.refs_before = {-1, -1, -1, -1};
  bare.refs_before_elsewhere = true;
  for (const SaveRecord& record : {FullRecord(), bare}) {
    SCOPED_TRACE(record.item);
    const std::string line = SaveRecordLine(record);
    // A record must stay on one line, since a newline inside it would split it into two lines.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // The line begins with SaveRecordStart of the item, a prefix that matches without the line
    // being parsed.
    EXPECT_TRUE(line.starts_with(SaveRecordStart(record.item))) << line;
    auto read = ParseSaveRecord(line);
    ASSERT_TRUE(read.ok()) << read.message() << "\n" << line;
    ExpectSame(*read, record);
  }
}

// A name that is not UTF-8 cannot be JSON: each stray byte is written as U+FFFD, and the line is
// still a record.
TEST(SaveRecordTest, ANameThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  SaveRecord record = FullRecord();
  // Two bytes that are no valid UTF-8; each becomes one U+FFFD, hence the two in the name read
  // back.
  record.item = "/elsewhere/B\xFF\xE9.ITM";
  auto read = ParseSaveRecord(SaveRecordLine(record));
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read->item, "/elsewhere/B\uFFFD\uFFFD.ITM");
  // The start made from the raw, non-UTF-8 name still prefixes the written line, so both make the
  // same replacement.
  EXPECT_TRUE(SaveRecordLine(record).starts_with(SaveRecordStart(record.item)));
}

TEST(SaveRecordTest, DamagedOrForeignLinesAreRefusedWithTheirReason) {
  const std::string good = SaveRecordLine(FullRecord());
  // Swaps the value of one key in the good line for `value`. For key "item", the text "item": with
  // its quotes is 7 characters, key.size() + 3, so `from` lands on the value's first character.
  // The scan then stops at the first comma or closing bracket at depth 0, counting nested brackets
  // so that a list such as [1,2,3,4] is replaced whole.
  auto with = [&](const std::string& key, const std::string& value) {
    const size_t at = good.find("\"" + key + "\":");
    EXPECT_NE(at, std::string::npos) << key;
    const size_t from = at + key.size() + 3;
    size_t depth = 0, end = from;
    for (; end < good.size(); ++end) {
      const char c = good[end];
      if (c == '[' || c == '{') ++depth;
      if (c == ']' || c == '}') {
        if (depth == 0) break;
        --depth;
      }
      if (c == ',' && depth == 0) break;
    }
    return good.substr(0, from) + value + good.substr(end);
  };
  // Each case names a piece of the expected message. The out-of-range numbers sit just past the
  // int32 or uint32 limits, a float or a quoted number is no strref, and 5000 nested brackets must
  // be refused as no record rather than crash.
  struct Case {
    std::string line;
    const char* says;
  } cases[] = {
      {"", "not JSON"},
      {good.substr(0, good.size() - 1), "not JSON"},
      {"[1, 2, 3]", "not a record"},
      {"\"SW1H01.ITM\"", "not a record"},
      {"{\"item\":\"X\"}", "no \"time\""},
      {with("item", "7"), "\"item\" is not a text"},
      {with("refs_after", "[1,2,3]"), "\"refs_after\" is not four strrefs"},
      {with("refs_after", "[1,2,3,2147483648]"), "\"refs_after\" is not four strrefs"},
      {with("refs_before", "[1,2,3,-2147483649]"), "\"refs_before\" is not four strrefs"},
      {with("refs_before", "[1,2,3,18446744073709551615]"), "\"refs_before\" is not four strrefs"},
      {with("refs_before", "[1,2,3,4.5]"), "\"refs_before\" is not four strrefs"},
      {with("refs_before", "[\"1\",2,3,4]"), "\"refs_before\" is not four strrefs"},
      {with("changed", "[1,0,0,0]"), "\"changed\" is not four true or false"},
      {with("texts_after", "[[1,-2],null,null,null]"), "\"texts_after\" is not four text checks"},
      {with("texts_after", "[[4294967296,1],null,null,null]"), "\"texts_after\""},
      {with("texts_after", "[[1],null,null,null]"), "\"texts_after\""},
      {with("place", "\"cloud\""), "\"place\" is not override, archive or file"},
      {with("languages", "\"fr_FR\""), "\"languages\" is not a list of languages"},
      {with("languages", "[\"fr_FR\",3]"), "\"languages\" is not a list of languages"},
      {with("refs_before_elsewhere", "\"yes\""), "\"refs_before_elsewhere\" is not true or false"},
      {std::string(kMaxRecordLine + 1, ' '), "too long"},
      {"{\"item\":\"B\xFF\"}", "not JSON"},
      {std::string(5000, '[') + std::string(5000, ']'), "not a record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 200));
    auto read = ParseSaveRecord(c.line);
    ASSERT_FALSE(read.ok());
    EXPECT_THAT(read.message(), HasSubstr(c.says));
  }
  // Parts a later version may add, or leave out where they are not needed, are no damage.
  auto later = ParseSaveRecord(with("file", "\"x\",\"colour\":\"blue\""));
  EXPECT_TRUE(later.ok()) << later.message();
  // Only item, time, game and the two ref lists are given; texts_after then reads as nullopt.
  auto minimal = ParseSaveRecord(
      "{\"item\":\"X.ITM\",\"time\":\"t\",\"game\":\"/g\",\"refs_before\":[1,2,3,4],"
      "\"refs_after\":[5,6,7,8]}");
  ASSERT_TRUE(minimal.ok()) << minimal.message();
  EXPECT_EQ(minimal->texts_after[0], std::nullopt);
}

TEST(SaveRecordTest, TimesAreUtcAndTextChecksAreLengthAndCrc32) {
  using namespace std::chrono;
  const sys_days day = year{2026} / December / 4;
  // The 999 milliseconds are dropped, not rounded up to 09:03:08.
  EXPECT_EQ(UtcTime(day + hours{9} + minutes{3} + seconds{7} + milliseconds{999}),
            "2026-12-04T09:03:07Z");
  EXPECT_EQ(UtcTime(sys_days{year{1999} / January / 1}), "1999-01-01T00:00:00Z");
  // The check of "Sword" is its length 5 with its CRC-32; the empty text checks as zero length and
  // zero CRC.
  EXPECT_EQ(CheckOfText("Sword"), (TextCheck{5, 1529145355}));
  EXPECT_EQ(CheckOfText(""), (TextCheck{0, 0}));
  // Letter case changes the CRC, so texts that differ only in case have different checks.
  EXPECT_NE(CheckOfText("Sword"), CheckOfText("sword"));
}

}  // namespace
}  // namespace varnelle
