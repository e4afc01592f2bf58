// An item's texts in every language: each language's own words, the same words as which others,
// or none, with the female table's where they differ; a damaged table stops only its language.
#include "games/language_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/archive_fixtures.h"
#include "support/fixtures.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::MakeDialogue;
using testing::TempFolder;
using testing::WriteFile;

// en_US with both tables, fr_FR and de_DE with dialog.tlk; the item names strrefs 0 to 3.
//   0 (unidentified name):  "Ring" / "Ring" / "Reif"           en and fr the same, de its own
//   1 (identified name):    "Ruby" / "" / (none: past the end)  fr and de have none
//   2 (unidentified desc.): "Red" / "Rouge" / "Rot", en's female "Her red"
//   3 (identified desc.):   the same "Ruby ring." in all three
class TextsInEveryLanguageTest : public ::testing::Test {
 protected:
  TextsInEveryLanguageTest() {
    Put("chitin.key", testing::MakeResourceKey({}, {}));
    Put("lang/en_US/dialog.tlk", MakeDialogue({"Ring", "Ruby", "Red", "Ruby ring."}));
    Put("lang/en_US/dialogF.tlk", MakeDialogue({"Ring", "Ruby", "Her red", "Ruby ring."}));
    Put("lang/fr_FR/dialog.tlk", MakeDialogue({"Ring", "", "Rouge", "Ruby ring."}));
    Put("lang/de_DE/dialog.tlk", MakeDialogue({"Reif"}));
  }
  void Put(const std::string& name, const std::string& bytes) {
    stdfs::create_directories((game_ / name).parent_path());
    WriteFile(game_ / name, bytes);
  }
  OpenedGame Describe(bool indexed) {
    LayoutOptions options;
    options.locale = "fr_FR";
    auto game = indexed ? OpenGame(RealFileSystem(), game_.prefix(), options)
                        : DescribeOpenedGame(RealFileSystem(), game_.prefix(), options);
    EXPECT_TRUE(game.ok()) << game.message();
    return game.ok() ? std::move(*game) : OpenedGame{};
  }
  // The language of `locale` among `rows`.
  static const LanguageTexts& Row(const std::vector<LanguageTexts>& rows, const std::string& locale) {
    for (const LanguageTexts& row : rows) {
      if (row.locale == locale) return row;
    }
    ADD_FAILURE() << "no row for " << locale;
    return rows.front();
  }
  TempFolder game_;
};

TEST_F(TextsInEveryLanguageTest, ComparesEachSlotAcrossTheLanguagesWithOrWithoutAnIndex) {
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "read straight from the tables");
    const OpenedGame game = Describe(indexed);
    const auto rows = TextsInEveryLanguage(RealFileSystem(), game, {0, 1, 2, 3});
    ASSERT_EQ(rows.size(), 3u);
    const LanguageTexts& en = Row(rows, "en_US");
    const LanguageTexts& fr = Row(rows, "fr_FR");
    const LanguageTexts& de = Row(rows, "de_DE");
    EXPECT_TRUE(fr.in_use);
    EXPECT_FALSE(en.in_use || de.in_use);
    for (const LanguageTexts* row : {&en, &fr, &de}) {
      EXPECT_EQ(row->problem, "");
      EXPECT_EQ(row->texts[1].strref, 1);
    }

    EXPECT_EQ(en.texts[0].standing, TextStanding::kSame);
    EXPECT_THAT(en.texts[0].same_as, ElementsAre("fr_FR"));
    EXPECT_EQ(fr.texts[0].standing, TextStanding::kSame);
    EXPECT_THAT(fr.texts[0].same_as, ElementsAre("en_US"));
    EXPECT_EQ(de.texts[0].standing, TextStanding::kOwn);
    EXPECT_EQ(de.texts[0].text, "Reif");

    EXPECT_EQ(en.texts[1].standing, TextStanding::kOwn);
    EXPECT_EQ(fr.texts[1].standing, TextStanding::kMissing);
    EXPECT_EQ(fr.texts[1].text, "");
    EXPECT_EQ(de.texts[1].standing, TextStanding::kMissing);
    EXPECT_EQ(de.texts[1].text, std::nullopt);

    EXPECT_EQ(en.texts[2].text, "Red");
    EXPECT_EQ(en.texts[2].female, "Her red");
    EXPECT_EQ(en.texts[0].female, std::nullopt);  // the same in both tables
    EXPECT_EQ(fr.texts[2].standing, TextStanding::kOwn);

    EXPECT_THAT(de.texts[3].same_as, ElementsAre());
    EXPECT_EQ(de.texts[3].standing, TextStanding::kMissing);
    EXPECT_THAT(en.texts[3].same_as, ElementsAre("fr_FR"));
  }
}

TEST_F(TextsInEveryLanguageTest, ADamagedTableStopsOnlyItsOwnLanguage) {
  // One entry whose string runs past the end of the file.
  Put("lang/de_DE/dialog.tlk", testing::MakeDialogueOfEntries({{0, 400}}, "Reif", 1));
  const auto rows = TextsInEveryLanguage(RealFileSystem(), Describe(false), {0, 1, 2, 3});
  const LanguageTexts& de = Row(rows, "de_DE");
  EXPECT_THAT(de.problem, HasSubstr("de_DE/dialog.tlk"));
  EXPECT_EQ(de.texts[0].text, std::nullopt);
  // Compared with no damaged language: en_US and fr_FR still share their texts.
  EXPECT_THAT(Row(rows, "en_US").texts[0].same_as, ElementsAre("fr_FR"));
  EXPECT_EQ(Row(rows, "en_US").problem, "");
}

TEST_F(TextsInEveryLanguageTest, AnOriginalGameIsItsOneTable) {
  TempFolder original;
  WriteFile(original / "chitin.key", testing::MakeResourceKey({}, {}));
  WriteFile(original / "dialog.tlk", MakeDialogue({"Ring", ""}));
  auto game = DescribeOpenedGame(RealFileSystem(), original.prefix(), {});
  ASSERT_TRUE(game.ok()) << game.message();
  const auto rows = TextsInEveryLanguage(RealFileSystem(), *game, {0, 1, -1, 7});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].in_use);
  EXPECT_EQ(rows[0].texts[0].standing, TextStanding::kOwn);
  for (size_t k : {1u, 2u, 3u}) EXPECT_EQ(rows[0].texts[k].standing, TextStanding::kMissing);
}

}  // namespace
}  // namespace varnelle
