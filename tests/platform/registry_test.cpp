/*
 * Tests ReadRegValue against OneValueRegistry, a fake backend that holds one value and answers a
 * query by root, open status, presence and a byte capacity. The fake records the key, value name
 * and capacity it was asked for, so the request itself can be checked. Helper builders (Value,
 * Missing, KeyFails, Oversized) make each variant, and ReadCase pairs one with the text the output
 * string held before the call and the expected result.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <string>

namespace varnelle {
namespace {

using namespace std::string_literals;

// A registry holding one value, answering as the system's query does.
class OneValueRegistry final : public RegistryBackend {
 public:
  // Any status other than kRegistryOk is handed back as the query's status, as if the key could
  // not be opened.
  long open_status = kRegistryOk;
  bool has_value = true;
  uint32_t type = kRegSz;
  std::string bytes;
  // Hands back more bytes than the buffer holds, as a broken backend might.
  bool ignore_capacity = false;

  std::string asked_key, asked_name;
  uint32_t asked_capacity = 0;

  // The arguments are recorded before any check, so even a refused query shows what it asked for.
  // A root other than the local machine gets a default RegistryValue.
  RegistryValue Query(RegistryRoot root, const std::string& sub_key, const std::string& value_name,
                      uint32_t capacity) override {
    asked_key = sub_key;
    asked_name = value_name;
    asked_capacity = capacity;
    RegistryValue result;
    if (root != RegistryRoot::kLocalMachine) return result;
    if (open_status != kRegistryOk) {
      result.status = open_status;
      return result;
    }
    if (!has_value) return result;
    result.type = type;
    // A value larger than the capacity is reported as kRegistryMoreData with its type set but no
    // bytes, unless ignore_capacity forces the bytes through.
    if (bytes.size() > capacity && !ignore_capacity) {
      result.status = kRegistryMoreData;
      return result;
    }
    result.status = kRegistryOk;
    result.bytes = bytes;
    return result;
  }
};

struct ReadCase {
  const char* what;
  OneValueRegistry registry;
  std::string text_before;
  bool expected_result;
  std::string expected_text;
};

OneValueRegistry Value(uint32_t type, std::string bytes) {
  OneValueRegistry registry;
  registry.type = type;
  registry.bytes = std::move(bytes);
  return registry;
}
OneValueRegistry Missing() {
  OneValueRegistry registry;
  registry.has_value = false;
  return registry;
}
OneValueRegistry KeyFails(long status) {
  OneValueRegistry registry;
  registry.open_status = status;
  return registry;
}
OneValueRegistry Oversized(std::string bytes) {
  OneValueRegistry registry = Value(kRegSz, std::move(bytes));
  registry.ignore_capacity = true;
  return registry;
}

// With a capacity of 1024, 1023 'x' plus a terminator fits, while 1024 letters plus a terminator
// does not. Every failure empties the text. Expandable, binary and multi-text values succeed but
// leave the text unchanged. A number is read low byte first: 78 56 34 12 gives "&h12345678".
TEST(ReadRegValueTest, ReadsEachKindOfValueAsTheGameFolderLookupNeedsIt) {
  const std::string folder = "C:\\Program Files\\Black Isle\\Baldur's Gate\\";
  const std::string longest(1023, 'x');
  ReadCase cases[] = {
      {"key missing", Missing(), "", false, ""},
      {"key missing empties what was passed", Missing(), "old", false, ""},
      {"no right to open the key", KeyFails(kRegistryAccessDenied), "old", false, ""},
      {"folder with final backslash and terminator", Value(kRegSz, folder + '\0'), "", true,
       folder},
      {"folder without final backslash", Value(kRegSz, "C:\\Games"s + '\0'), "", true, "C:\\Games"},
      {"text without terminator keeps every byte", Value(kRegSz, "C:\\BG\\"), "", true, "C:\\BG\\"},
      {"two terminators keep one", Value(kRegSz, "C:\\BG\\\0\0"s), "", true, "C:\\BG\\\0"s},
      {"a zero in the middle stays", Value(kRegSz, "ab\0cd\0"s), "", true, "ab\0cd"s},
      {"1024 bytes with terminator", Value(kRegSz, longest + '\0'), "", true, longest},
      {"1025 bytes count as missing", Value(kRegSz, longest + "y" + '\0'), "old", false, ""},
      {"oversized answer refused", Oversized(std::string(1025, 'z')), "old", false, ""},
      {"zero bytes", Value(kRegSz, ""), "old", true, ""},
      {"only a terminator", Value(kRegSz, "\0"s), "old", true, ""},
      {"code page bytes pass through", Value(kRegSz, "C:\\Jeux\\\xE9t\xE9\\\0"s), "", true,
       "C:\\Jeux\\\xE9t\xE9\\"},
      {"expandable text leaves the text as passed", Value(kRegExpandSz, folder + '\0'), "", true,
       ""},
      {"expandable text keeps what was passed", Value(kRegExpandSz, folder + '\0'), "kept", true,
       "kept"},
      {"binary leaves the text as passed", Value(kRegBinary, "\x01\x02"s), "kept", true, "kept"},
      {"multi-text leaves the text as passed", Value(kRegMultiSz, "a\0\0"s), "", true, ""},
      {"number", Value(kRegDword, "\x78\x56\x34\x12"s), "", true, "&h12345678"},
      // The zero top byte goes with the terminator trim; the digits below it stay.
      {"number with zero top byte", Value(kRegDword, "\xCD\xAB\x00\x00"s), "", true, "&h00ABCD"},
      {"number zero", Value(kRegDword, "\0\0\0\0"s), "", true, "&h000000"},
      {"number of zero bytes", Value(kRegDword, ""), "old", true, "&h"},
      {"number digits in upper case", Value(kRegDword, "\x0f\xa0\xff\x01"s), "", true,
       "&h01FFA00F"},
  };
  for (auto& c : cases) {
    // Each case starts from its own text_before, so cases that check the text is emptied or kept
    // do not affect one another.
    std::string text = c.text_before;
    bool result = ReadRegValue(c.registry, RegistryRoot::kLocalMachine, kGameFolderKey,
                               kGameFolderValue, text);
    EXPECT_EQ(result, c.expected_result) << c.what;
    EXPECT_EQ(text, c.expected_text) << c.what;
  }
}

TEST(ReadRegValueTest, AsksForTheGivenValueWithTheFixedBuffer) {
  OneValueRegistry registry = Value(kRegSz, "C:\\BG\\"s + '\0');
  std::string text;
  ASSERT_TRUE(ReadRegValue(registry, RegistryRoot::kLocalMachine,
                           "SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Baldur's Gate", "Path",
                           text));
  EXPECT_EQ(registry.asked_key, "SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Baldur's Gate");
  EXPECT_EQ(registry.asked_name, "Path");
  // ReadRegValue always asks with a fixed capacity of 1024 bytes, whatever the value's size.
  EXPECT_EQ(registry.asked_capacity, 1024u);

  text = "old";
  // The fake answers only the local-machine root, so this query finds nothing, returns false and
  // empties the text.
  EXPECT_FALSE(
      ReadRegValue(registry, RegistryRoot::kCurrentUser, kGameFolderKey, kGameFolderValue, text));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace varnelle
