/*
 * Checks the reader that answers registry questions from the text of a Wine machine hive instead
 * of the system registry. Each test builds hive text in memory and hands it to a WineRegistry. The
 * first test reads the game-folder value through ReadRegValue, just as the Windows registry tests
 * do, so both registries must agree on the result and on the text left behind. The other tests
 * check the raw bytes that Query returns for every kind of value, and the Windows-1252 conversions
 * that both paths use.
 */
#include "platform/wine_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace varnelle {
namespace {

using namespace std::string_literals;

// A hive as Wine writes it, holding `body` after its header lines.
std::string Hive(const std::string& body) {
  // Without these header lines the text is not taken as a hive at all: the "not a hive" case drops
  // them and expects no value.
  return "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" + body;
}

// The key header lines carry a trailing number and a following #time line, as Wine writes them, so
// the reader has to get past both before it reaches the values.
const std::string kKey =
    R"([Software\\Microsoft\\DirectPlay\\Applications\\Baldur's Gate] 1700000000)"
    "\n#time=1d9f0c2a7b3e4f0\n";
// When this Wow6432Node copy of the key is present, it decides the answer over kKey. This holds
// whatever the order of the two keys, and even when the copy lacks the value.
const std::string kWowKey =
    R"([Software\\Wow6432Node\\Microsoft\\DirectPlay\\Applications\\Baldur's Gate] 1700000001)"
    "\n#time=1d9f0c2a7b3e4f1\n";

// The UTF-16LE bytes of an ASCII text as a hex list.
std::string HexText(const std::string& text) {
  // Each character gives two lowercase hex digits and then a zero high byte. For example, 'C'
  // (0x43) gives "43,00,", so the list always ends with a comma and can run on after a line
  // continuation.
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string list;
  for (char c : text) {
    list += kDigits[(c >> 4) & 0xF];
    list += kDigits[c & 0xF];
    list += ",00,";
  }
  return list;
}

// expected_text is what `text` holds after the call, which starts out empty, so a failed read must
// leave it empty.
struct LookupCase {
  const char* what;
  std::string hive;
  bool expected_result;
  std::string expected_text;
};

TEST(WineRegistryTest, ReadsTheGameFolderValueFromTheHive) {
  // 1023 characters plus the terminator make 1024 bytes, the most that is read. One more character
  // makes 1025, which reads as missing.
  const std::string longest(1023, 'x');
  // A few rules here are easy to miss. A \x escape takes a Unicode code point that must have a
  // Windows-1252 byte, so \x20ac becomes 0x80 and \x4e2d fails the read. Expandable text succeeds
  // but leaves `text` as it was. Numbers come back as "&h" text: 0x0000ABCD gives "&h00ABCD",
  // while 0x12345678 gives "&h12345678". A later definition replaces an earlier one, but a broken
  // one does not.
  LookupCase cases[] = {
      {"text with final backslash",
       Hive(kKey + R"("Path"="C:\\Program Files\\Black Isle\\Baldur's Gate\\")" + "\n"), true,
       "C:\\Program Files\\Black Isle\\Baldur's Gate\\"},
      {"text without final backslash", Hive(kKey + R"("Path"="C:\\Games")" + "\n"), true,
       "C:\\Games"},
      {"among other values and keys",
       Hive("[Software\\\\Other] 1\n\"Path\"=\"C:\\\\Wrong\\\\\"\n\n" + kKey +
            "\"Version\"=dword:00000001\n\"Path\"=\"C:\\\\BG\\\\\"\n\"Zip\"=hex:01,02\n\n"
            "[Software\\\\Zzz] 1\n\"Path\"=\"C:\\\\Wrong\\\\\"\n"),
       true, "C:\\BG\\"},
      {"the 32-bit view comes first whatever the order",
       Hive(kKey + "\"Path\"=\"C:\\\\Plain\\\\\"\n\n" + kWowKey + "\"Path\"=\"C:\\\\Wow\\\\\"\n"),
       true, "C:\\Wow\\"},
      {"the 32-bit view's key decides even without the value",
       Hive(kKey + "\"Path\"=\"C:\\\\Plain\\\\\"\n\n" + kWowKey + "\"Other\"=\"x\"\n"), false, ""},
      {"a prefix without the 32-bit view", Hive(kKey + "\"Path\"=\"C:\\\\BG\\\\\"\n"), true,
       "C:\\BG\\"},
      {"key and value names in any case",
       Hive("[software\\\\MICROSOFT\\\\directplay\\\\Applications\\\\BALDUR'S GATE] 5\n"
            "\"PATH\"=\"C:\\\\BG\\\\\"\n"),
       true, "C:\\BG\\"},
      {"key missing",
       Hive("[Software\\\\Microsoft\\\\DirectPlay\\\\Applications\\\\Baldur's Gate II] 1\n"
            "\"Path\"=\"C:\\\\BG2\\\\\"\n"),
       false, ""},
      {"value of a sub-key",
       Hive("[Software\\\\Microsoft\\\\DirectPlay\\\\Applications\\\\Baldur's Gate\\\\Sub] 1\n"
            "\"Path\"=\"C:\\\\BG\\\\\"\n"),
       false, ""},
      {"value missing", Hive(kKey + "\"Other\"=\"C:\\\\BG\\\\\"\n"), false, ""},
      {"not a hive", kKey + "\"Path\"=\"C:\\\\BG\\\\\"\n", false, ""},
      {"empty file", "", false, ""},
      {"escapes", Hive(kKey + R"("Path"="C:\\A \"B\"\\\x00e9a\xe9\\\x20ac\101\t\\")" + "\n"), true,
       "C:\\A \"B\"\\\xE9"
       "a\xE9\\\x80"
       "A\t\\"},
      {"unknown escape stands for itself", Hive(kKey + R"("Path"="C:\\\]\q\x")" + "\n"), true,
       "C:\\]qx"},
      {"character the code page lacks", Hive(kKey + R"("Path"="C:\\\x4e2d\\")" + "\n"), false, ""},
      {"UTF-8 written into the hive", Hive(kKey + "\"Path\"=\"C:\\\\Caf\xC3\xA9\\\\\"\n"), true,
       "C:\\Caf\xE9\\"},
      {"text stored with its own zero keeps one", Hive(kKey + R"("Path"="C:\\BG\\\0")" + "\n"),
       true, "C:\\BG\\\0"s},
      {"text tagged str:", Hive(kKey + "\"Path\"=str:\"C:\\\\BG\\\\\"\n"), true, "C:\\BG\\"},
      {"expandable text", Hive(kKey + "\"Path\"=str(2):\"C:\\\\BG\\\\\"\n"), true, ""},
      {"number", Hive(kKey + "\"Path\"=dword:0000abcd\n"), true, "&h00ABCD"},
      {"number as bytes", Hive(kKey + "\"Path\"=hex(4):cd,ab,00,00\n"), true, "&h00ABCD"},
      {"number too long", Hive(kKey + "\"Path\"=dword:100000000\n"), false, ""},
      {"text as bytes over three lines",
       Hive(kKey + "\"Path\"=hex(1):" + HexText("C:\\") + "\\\n  " + HexText("BG") + "\\\n  " +
            HexText("\\") + "00,00\n"),
       true, "C:\\BG\\"},
      {"text of zero bytes", Hive(kKey + "\"Path\"=hex(1):\n"), true, ""},
      {"expandable text as bytes", Hive(kKey + "\"Path\"=hex(2):41,00,00,00\n"), true, ""},
      {"byte list cut off", Hive(kKey + "\"Path\"=hex(1):41,00,\\\n"), false, ""},
      {"byte list with rubbish", Hive(kKey + "\"Path\"=hex(1):41,00,zz\n"), false, ""},
      {"unknown data form", Hive(kKey + "\"Path\"=qword:1\n"), false, ""},
      {"unterminated text", Hive(kKey + "\"Path\"=\"C:\\\\BG\n"), false, ""},
      {"1024 bytes with terminator", Hive(kKey + "\"Path\"=\"" + longest + "\"\n"), true, longest},
      {"1025 bytes", Hive(kKey + "\"Path\"=\"" + longest + "y\"\n"), false, ""},
      {"the later definition counts",
       Hive(kKey + "\"Path\"=\"C:\\\\Old\\\\\"\n\"Path\"=\"C:\\\\New\\\\\"\n"), true, "C:\\New\\"},
      {"a broken definition leaves the earlier one",
       Hive(kKey + "\"Path\"=\"C:\\\\Old\\\\\"\n\"Path\"=\"C:\\\\New\n"), true, "C:\\Old\\"},
      {"the key written twice",
       Hive(kKey + "\"A\"=\"1\"\n\n" + kKey + "\"Path\"=\"C:\\\\BG\\\\\"\n"), true, "C:\\BG\\"},
      {"values after a broken key line are not the key's",
       Hive(kKey + "\"A\"=\"1\"\n[Software\\\\Broken\n\"Path\"=\"C:\\\\BG\\\\\"\n"), false, ""},
      {"spaces around the equals sign and indented lines",
       Hive("  " + kKey + "  \"Path\" = \"C:\\\\BG\\\\\"\n"), true, "C:\\BG\\"},
      {"Windows line ends",
       "WINE REGISTRY Version 2\r\n;; All keys relative to \\\\Machine\r\n\r\n"
       "[Software\\\\Microsoft\\\\DirectPlay\\\\Applications\\\\Baldur's Gate] 1\r\n"
       "#time=1\r\n\"Path\"=\"C:\\\\BG\\\\\"\r\n",
       true, "C:\\BG\\"},
      {"no line end at the end", Hive(kKey + "\"Path\"=\"C:\\\\BG\\\\\""), true, "C:\\BG\\"},
      {"a zero byte ends the line", Hive(kKey + "\"Path\"=\"C:\\\\B\0G\\\\\"\n"s), false, ""},
  };
  // Each case gets its own registry over its own hive text, so no case sees another case's keys.
  for (const auto& c : cases) {
    WineRegistry registry(c.hive);
    std::string text;
    bool result =
        ReadRegValue(registry, RegistryRoot::kLocalMachine, kGameFolderKey, kGameFolderValue, text);
    EXPECT_EQ(result, c.expected_result) << c.what;
    EXPECT_EQ(text, c.expected_text) << c.what;
  }
}

// Query gives the value's type and bytes as the ANSI registry query would. Text comes back in the
// code page with a terminator added, and other types come back as their raw bytes.
TEST(WineRegistryTest, AnswersAsTheAnsiQueryWould) {
  WineRegistry registry(
      Hive("[Software\\\\Test] 1\n"
           "@=\"default\"\n"
           "\"Text\"=\"abc\"\n"
           "\"Odd\"=hex(1):41,00,42\n"
           "\"Multi\"=str(7):\"a\\0b\\0\"\n"
           "\"Blob\"=hex:00,ff,\\\n  10\n"
           "\"Typed\"=hex(b):01,02,03,04,05,06,07,08\n"
           "\"Number\"=dword:12345678\n"));
  struct Case {
    std::string name;
    uint32_t type;
    std::string bytes;
  } cases[] = {
      {"", kRegSz, "default\0"s},
      {"Text", kRegSz, "abc\0"s},
      // A text value of an odd number of bytes loses its last byte.
      {"Odd", kRegSz, "A"},
      {"Multi", kRegMultiSz, "a\0b\0\0"s},
      {"Blob", kRegBinary, "\x00\xff\x10"s},
      {"Typed", 0xb, "\x01\x02\x03\x04\x05\x06\x07\x08"s},
      {"Number", kRegDword, "\x78\x56\x34\x12"s},
  };
  // The key is written in lowercase while the hive spells it "Software\\Test", so the lookup must
  // ignore case.
  for (const auto& c : cases) {
    RegistryValue value =
        registry.Query(RegistryRoot::kLocalMachine, "software\\test", c.name, kRegistryValueBuffer);
    EXPECT_EQ(value.status, kRegistryOk) << c.name;
    EXPECT_EQ(value.type, c.type) << c.name;
    EXPECT_EQ(value.bytes, c.bytes) << c.name;
  }
  // The machine hive holds no other root.
  EXPECT_NE(registry.Query(RegistryRoot::kCurrentUser, "Software\\Test", "Text", 1024).status,
            kRegistryOk);
  // The buffer size is the caller's.
  EXPECT_EQ(registry.Query(RegistryRoot::kLocalMachine, "Software\\Test", "Text", 3).status,
            kRegistryMoreData);
  // "abc" plus its terminator is 4 bytes: a 3-byte buffer reports more data, and a 4-byte buffer
  // fits.
  EXPECT_EQ(registry.Query(RegistryRoot::kLocalMachine, "Software\\Test", "Text", 4).status,
            kRegistryOk);
}

TEST(WineRegistryTest, ConvertsBetweenTheCodePageAndUnicode) {
  EXPECT_EQ(Windows1252Byte('A'), 'A');
  EXPECT_EQ(Windows1252Byte(0xE9), 0xE9);
  // Byte 0x80 belongs to the euro sign, so code point 0x0080 itself has no byte and gives -1.
  EXPECT_EQ(Windows1252Byte(0x20AC), 0x80);
  EXPECT_EQ(Windows1252Byte(0x0178), 0x9F);
  // A byte with no character of its own in the code page maps to the code point of the same
  // number.
  EXPECT_EQ(Windows1252Byte(0x0081), 0x81);
  EXPECT_EQ(Windows1252Byte(0x0080), -1);
  EXPECT_EQ(Windows1252Byte(0x4E2D), -1);
  EXPECT_EQ(Windows1252ToUtf8("Caf\xE9 \x80 x"), "Caf\xC3\xA9 \xE2\x82\xAC x");
  // Every byte goes to Unicode and back unchanged.
  for (int byte = 0; byte < 256; ++byte) {
    std::string utf8 = Windows1252ToUtf8(std::string(1, static_cast<char>(byte)));
    // Byte 0 is included too, and its one-byte result must exist before utf8[0] is read.
    ASSERT_FALSE(utf8.empty());
    uint32_t code = static_cast<unsigned char>(utf8[0]);
    // This decodes the UTF-8 by hand. A two-byte sequence keeps 5 bits of its lead byte, and a
    // three-byte sequence keeps 4. For example, 0x80 becomes E2 82 AC, and (0x2 << 12) | (0x02 <<
    // 6) | 0x2C is 0x20AC.
    if (utf8.size() == 2) code = (code & 0x1F) << 6 | (utf8[1] & 0x3F);
    if (utf8.size() == 3) code = (code & 0x0F) << 12 | (utf8[1] & 0x3F) << 6 | (utf8[2] & 0x3F);
    EXPECT_EQ(Windows1252Byte(code), byte);
  }
}

}  // namespace
}  // namespace varnelle
