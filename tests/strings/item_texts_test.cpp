/*
 * Checks OpenItemTexts, which reads the string references out of an item file and looks up each
 * one in the dialogue table. It uses a StringIndex built beforehand by BuildStringIndex, so the
 * index must exist before the item is opened. Each slot comes back with its strref and either its
 * bytes or a MissingText kind with a sentence saying why. A slot that cannot be read spoils only
 * itself, while a file that is not an item fails the whole call.
 */
#include "strings/item_texts.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace varnelle {
namespace {

using testing::MakeDialogue;
using testing::MakeItem;
using testing::TempFolder;
using testing::WriteFile;

TEST(OpenItemTexts, GivesEachSlotItsTextOrWhyItHasNone) {
  TempFolder game;
  WriteFile(game / "Dialog.tlk", MakeDialogue({"Sword", "", "A long blade."}));
  const std::string dialogue = (game / "Dialog.tlk").string();
  auto index = BuildStringIndex(RealFileSystem(), dialogue);
  ASSERT_TRUE(index.ok()) << index.message();
  // The four numbers become the four slots in order, as the loop below checks by comparing
  // strrefs.
  WriteFile(game / "SW.ITM", MakeItem({0, -1, 3, 1}));

  auto texts = OpenItemTexts(RealFileSystem(), (game / "SW.ITM").string(), dialogue, *index);
  ASSERT_TRUE(texts.ok()) << texts.message();
  struct Expected {
    int32_t strref;
    const char* bytes;
    MissingText missing;
    const char* why;
  } expected[] = {
      {0, "Sword", MissingText::kNone, ""},
      {-1, "", MissingText::kNotInTable, "the item names no text (strref -1)"},
      {3, "", MissingText::kNotInTable, "strref 3 lies past the end of Dialog.tlk, which holds 3 strings"},
      {1, "", MissingText::kNone, ""},  // an empty string is a text, not a missing one
  };
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ((*texts)[k].strref, expected[k].strref);
    EXPECT_EQ((*texts)[k].bytes, expected[k].bytes);
    EXPECT_EQ((*texts)[k].missing, expected[k].missing);
    EXPECT_EQ((*texts)[k].why, expected[k].why);
  }
}

TEST(OpenItemTexts, AStringTheFileNoLongerHoldsIsMissingOnlyInItsSlot) {
  TempFolder game;
  const std::string full = MakeDialogue({"Sword", "A long blade."});
  WriteFile(game / "Dialog.tlk", full);
  const std::string dialogue = (game / "Dialog.tlk").string();
  auto index = BuildStringIndex(RealFileSystem(), dialogue);
  ASSERT_TRUE(index.ok()) << index.message();
  // Cut by another program after the index was built: the second string is gone.
  WriteFile(game / "Dialog.tlk", full.substr(0, full.size() - 5));
  // Slots 2 and 3 reuse strref 0, which is still readable, so they show that the failure stays in
  // slot 1.
  WriteFile(game / "SW.ITM", MakeItem({0, 1, 0, 0}));

  auto texts = OpenItemTexts(RealFileSystem(), (game / "SW.ITM").string(), dialogue, *index);
  ASSERT_TRUE(texts.ok()) << texts.message();
  EXPECT_EQ((*texts)[0].bytes, "Sword");
  EXPECT_EQ((*texts)[1].missing, MissingText::kUnreadable);
  EXPECT_NE((*texts)[1].why.find("Dialog.tlk"), std::string::npos) << (*texts)[1].why;
  EXPECT_EQ((*texts)[2].missing, MissingText::kNone);
}

TEST(OpenItemTexts, AFileThatIsNoItemIsAnError) {
  TempFolder game;
  WriteFile(game / "NOTE.ITM", "hello");
  auto texts = OpenItemTexts(RealFileSystem(), (game / "NOTE.ITM").string(),
                             (game / "Dialog.tlk").string(), StringIndex{});
  ASSERT_FALSE(texts.ok());
  EXPECT_NE(texts.message().find("NOTE.ITM is not an item file"), std::string::npos);
}

}  // namespace
}  // namespace varnelle
