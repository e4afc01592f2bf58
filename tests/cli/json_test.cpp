// The one layout of varnelle-cli's JSON output, and names that are not UTF-8 shown as \ufffd.
#include "cli/json.h"

#include <gtest/gtest.h>

namespace varnelle::cli {
namespace {

TEST(JsonLineTest, OneLineASpaceAfterEachCommaAndColonAndStrayBytesAsReplacements) {
  struct Case {
    const char* what;
    Json doc;
    std::string line;
  } cases[] = {
      {"nested",
       {{"a", {1, -2, nullptr}}, {"b", {{"c", true}}}, {"d", Json::array()}, {"e", Json::object()}},
       "{\"a\": [1, -2, null], \"b\": {\"c\": true}, \"d\": [], \"e\": {}}"},
      {"keys in the order set", {{"zeta", 1}, {"alpha", 2}}, "{\"zeta\": 1, \"alpha\": 2}"},
      {"commas, colons and line breaks inside strings stay as they are",
       {{"t", "a, b: c\r\n\t\"q\"\\"}},
       "{\"t\": \"a, b: c\\r\\n\\t\\\"q\\\"\\\\\"}"},
      {"UTF-8 as it is", Json("\u00C9p\u00E9e \u65E5 \U0001F5E1 \uFFFD"),
       "\"\u00C9p\u00E9e \u65E5 \U0001F5E1 \\ufffd\""},
      {"control characters", Json(std::string("a\x01\b\f\x1F\x7Fz")),
       "\"a\\u0001\\u0008\\u000c\\u001f\x7Fz\""},
      {"a backslash before a letter", Json("C:\\bg\\fr"), "\"C:\\\\bg\\\\fr\""},
      // Each byte that is no part of a character is one replacement, a cut sequence's too.
      {"stray bytes", Json("B\xFF\xE9.ITM"), "\"B\\ufffd\\ufffd.ITM\""},
      {"a cut sequence",
       Json("\xE2\x82"
            "A \xF0\x9F\x97"),
       "\"\\ufffd\\ufffdA \\ufffd\\ufffd\\ufffd\""},
      {"inside an array", Json::array({"ok", "\xC3"}), "[\"ok\", \"\\ufffd\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JsonLine(c.doc), c.line);
  }
}

}  // namespace
}  // namespace varnelle::cli
