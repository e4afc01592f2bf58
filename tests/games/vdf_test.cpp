/*
 * Tests ParseVdf, which turns brace-and-quote key/value text into a tree of VdfNode, each either a
 * block with children or a leaf with a value. Any failure message is prefixed by the file name
 * passed in. SteamLibraryFolders then walks a parsed tree to list library folder paths.
 * LibrariesIn chains the two calls, so each library test gives only its input text and the
 * expected list.
 */
#include "games/vdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnelle {
namespace {

using Folders = std::vector<std::string>;

// A parse failure is recorded as a test failure and yields an empty list, so the caller's
// comparison still runs without dereferencing an error.
Folders LibrariesIn(const std::string& text) {
  auto file = ParseVdf(text, "libraryfolders.vdf");
  EXPECT_TRUE(file.ok()) << file.message();
  return file ? SteamLibraryFolders(*file) : Folders{};
}

// One text covers the grammar. A leading byte-order mark and // comments are skipped. The escapes
// for quote, backslash, newline and tab are decoded, while an unknown one such as \x is kept as
// written. A bare word ends at whitespace, and a [$WIN32] condition after a value is dropped.
TEST(VdfTest, ReadsQuotedAndBareTextsBlocksEscapesAndComments) {
  const std::string text =
      "\xEF\xBB\xBF// written by the client\n"
      "\"AppState\"\n"
      "{\n"
      "\t\"name\"\t\t\"Baldur's \\\"Gate\\\"\"  // the name\n"
      "\t\"dir\"\t\t\"C:\\\\Games\\\\BG\"\n"
      "\t\"lines\"\t\"one\\ntwo\\tthree\\x\"\n"
      "\tbare\tword/with.dots\n"
      "\t\"empty\"\t\"\"\n"
      "\t\"cond\"\t\"win\"\t[$WIN32]\n"
      "\t\"nested\" { \"a\" { \"b\" \"c\" } }\n"
      "}\n";
  auto file = ParseVdf(text, "appmanifest.acf");
  ASSERT_TRUE(file.ok()) << file.message();
  ASSERT_EQ(file->children.size(), 1u);
  const VdfNode& app = file->children[0];
  EXPECT_TRUE(app.is_block);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"name", "Baldur's \"Gate\""},
      {"dir", "C:\\Games\\BG"},
      {"lines", "one\ntwo\tthree\\x"},
      {"bare", "word/with.dots"},
      {"empty", ""},
      {"cond", "win"}};
  for (const auto& [key, value] : expected) {
    const VdfNode* node = app.Find(key);
    ASSERT_NE(node, nullptr) << key;
    EXPECT_FALSE(node->is_block) << key;
    EXPECT_EQ(node->value, value) << key;
  }
  // Find ignores case, so NESTED finds the key written as nested.
  const VdfNode* nested = app.Find("NESTED");
  ASSERT_NE(nested, nullptr);
  ASSERT_NE(nested->Find("a"), nullptr);
  ASSERT_NE(nested->Find("a")->Find("b"), nullptr);
  EXPECT_EQ(nested->Find("a")->Find("b")->value, "c");
  // An absent key gives nullptr rather than a failure.
  EXPECT_EQ(app.Find("missing"), nullptr);
}

// Messages are matched by substring, so only the listed part of each is fixed, together with the
// prefix naming the file.
TEST(VdfTest, DamagedFilesAreErrorsThatNameTheFileAndTheLine) {
  struct Case {
    std::string text;
    std::string says;
  } cases[] = {
      {"\"a\"\n{\n\"b\" \"c\n", "a quoted text is not closed (line 3)"},
      {"\"a\"\n{\n\"b\" \"c\"\n", "a \"}\" is missing"},
      {"\"a\" \"b\"\n}\n", "a \"}\" closes no block (line 2)"},
      {"{ \"a\" \"b\" }", "no key before its \"{\""},
      {"\"a\"", "the key \"a\" has no value"},
      {"\"a\" }", "the key \"a\" has no value"},
      {"[$WIN32] \"a\" \"b\"", "a condition [$WIN32] stands where a key should be"},
      {std::string(40, '{'), "no key before"},
  };
  // The run of 40 braces is refused at its first brace, which has no key before it.
  for (const Case& c : cases) {
    auto file = ParseVdf(c.text, "libraryfolders.vdf");
    ASSERT_FALSE(file.ok()) << c.text;
    EXPECT_NE(file.message().find("libraryfolders.vdf could not be read: "), std::string::npos)
        << file.message();
    EXPECT_NE(file.message().find(c.says), std::string::npos) << file.message();
  }
}

// Opening kMaxVdfDepth plus one blocks fails, while exactly kMaxVdfDepth nested blocks parse. The
// message shows the depth limit is 32.
TEST(VdfTest, NestingAndKeyCountAreBounded) {
  std::string deep;
  // k runs from 0 to kMaxVdfDepth inclusive, so one block more than the limit is opened.
  for (size_t k = 0; k <= kMaxVdfDepth; ++k) deep += "\"k\" { ";
  deep += "\"a\" \"b\" ";
  for (size_t k = 0; k <= kMaxVdfDepth; ++k) deep += "} ";
  auto file = ParseVdf(deep, "deep.vdf");
  ASSERT_FALSE(file.ok());
  EXPECT_NE(file.message().find("nested more than 32 deep"), std::string::npos) << file.message();

  std::string shallow_enough;
  for (size_t k = 0; k < kMaxVdfDepth; ++k) shallow_enough += "\"k\" { ";
  for (size_t k = 0; k < kMaxVdfDepth; ++k) shallow_enough += "} ";
  EXPECT_TRUE(ParseVdf(shallow_enough, "deep.vdf").ok());

  std::string many;
  // Each line is a bare key with a bare value, so kMaxVdfKeys plus one keys are written; the
  // message shows that limit is 100000.
  for (size_t k = 0; k <= kMaxVdfKeys; ++k) many += "a b\n";
  file = ParseVdf(many, "many.vdf");
  ASSERT_FALSE(file.ok());
  EXPECT_NE(file.message().find("more than 100000 keys"), std::string::npos) << file.message();
}

// Each numbered entry is a block whose path key gives one folder. An entry without a path adds
// nothing, and non-numeric keys such as contentstatsid are passed over.
TEST(VdfTest, LibraryFoldersInTheCurrentForm) {
  const std::string text = R"("libraryfolders"
{
	"contentstatsid"		"-3712457180361345474"
	"0"
	{
		"path"		"/home/ann/.local/share/Steam"
		"label"		""
		"contentid"		"2951424476375473389"
		"totalsize"		"0"
		"apps"
		{
			"228280"		"11476843839"
		}
	}
	"1"
	{
		"path"		"/mnt/games/Steam Library"
		"label"		"games"
		"mounted"		"1"
	}
	"2"
	{
		"label"		"no path"
	}
}
)";
  EXPECT_EQ(LibrariesIn(text),
            (Folders{"/home/ann/.local/share/Steam", "/mnt/games/Steam Library"}));
}

// In the old form a numbered key holds the path directly as its value. Both forms may be mixed,
// and the root name and the path key match in any case.
TEST(VdfTest, LibraryFoldersInTheOldFormAndKeysInAnyCase) {
  EXPECT_EQ(LibrariesIn("\"LibraryFolders\"\n{\n"
                        "\t\"TimeNextStatsReport\"\t\t\"1561832478\"\n"
                        "\t\"ContentStatsID\"\t\t\"-158337411110787451\"\n"
                        "\t\"1\"\t\t\"/media/ann/SSD/SteamLibrary\"\n"
                        "\t\"2\"\t\t\"/srv/steam\"\n"
                        "}\n"),
            (Folders{"/media/ann/SSD/SteamLibrary", "/srv/steam"}));
  EXPECT_EQ(LibrariesIn("\"LIBRARYFOLDERS\" { \"1\" { \"PATH\" \"/a\" } \"2\" { \"Path\" "
                        "\"/b\" } \"3\" \"/c\" }"),
            (Folders{"/a", "/b", "/c"}));
  // Nothing to list.
  EXPECT_EQ(LibrariesIn(""), Folders{});
  // These inputs add no folders: a root with another name, a root that is a plain value, a
  // non-numeric key, an empty path, and a path that is itself a block.
  EXPECT_EQ(LibrariesIn("\"other\" { \"1\" \"/a\" }"), Folders{});
  EXPECT_EQ(LibrariesIn("\"libraryfolders\" \"/a\""), Folders{});
  EXPECT_EQ(LibrariesIn("\"libraryfolders\" { \"x1\" \"/a\" \"1\" \"\" \"2\" { \"path\" { } } }"),
            Folders{});
}

}  // namespace
}  // namespace varnelle
