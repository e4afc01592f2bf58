// The game in use: what the title calls it and how its texts are read, its table indexed once,
// and a table another program changed noticed by its fingerprint and read again.
#include "editor/game_session.h"

#include <gtest/gtest.h>

#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/memory_fs.h"

namespace varnelle {
namespace {

using testing::AddFile;
using testing::MakeDialogue;
using testing::MemoryFileSystem;

class GameSessionTest : public ::testing::Test {
 protected:
  GameSessionTest() : session_(fs_, Options(), "/work") {}
  static LayoutOptions Options() {
    LayoutOptions options;
    options.user_locale = "ru_RU";  // a user of windows-1251
    options.user_folder_roots.clear();
    return options;
  }
  MemoryFileSystem fs_;
  GameSession session_;
};

TEST_F(GameSessionTest, TheTableIsIndexedOnceAndReadAgainWhenAnotherProgramChangesIt) {
  AddFile(fs_, "/game/chitin.key", "x");
  AddFile(fs_, "/game/Dialog.tlk", MakeDialogue({"one", "two"}));
  EXPECT_EQ(session_.Open("/game/", true, {}), "");
  EXPECT_EQ(session_.name(), "game");
  EXPECT_TRUE(session_.NeedsIndex());
  ASSERT_TRUE(session_.Index().ok());
  EXPECT_FALSE(session_.NeedsIndex());
  EXPECT_EQ(session_.game().index.count(), 2);
  EXPECT_EQ(*session_.TableChanged(), false);

  fs_.files["/game/Dialog.tlk"] = MakeDialogue({"one", "two", "three"});
  EXPECT_EQ(*session_.TableChanged(), true);
  EXPECT_EQ(session_.game().index.count(), 3);
  EXPECT_EQ(session_.TableReadAgainNote(),
            "Dialog.tlk was changed by another program since Varnelle read it; it was read again.");
  EXPECT_EQ(*session_.TableChanged(), false);
}

TEST_F(GameSessionTest, ADamagedTableLeavesAnEmptyIndexAndIsNotReadAgain) {
  AddFile(fs_, "/game/chitin.key", "x");
  AddFile(fs_, "/game/Dialog.tlk", "not a table");
  session_.Open("/game/", true, {});
  const Status st = session_.Index();
  EXPECT_FALSE(st.ok());
  EXPECT_FALSE(session_.NeedsIndex());
  EXPECT_EQ(session_.game().index.count(), 0);
}

// The texts are read in the encoding chosen for the game, else its own; a game that names none
// is read in the code page of the user's language.
TEST_F(GameSessionTest, TheEncodingIsTheOneChosenElseTheUsersCodePage) {
  AddFile(fs_, "/game/chitin.key", "x");
  AddFile(fs_, "/game/Dialog.tlk", MakeDialogue({"one"}));
  session_.Open("/game/", true, {"/game/", "", "windows-1250"});
  EXPECT_EQ(session_.encoding().name(), "windows-1250");
  session_.Open("/game/", true, {});
  EXPECT_EQ(session_.encoding().name(), "windows-1251");
  // No game: said with where the table was looked for.
  session_.Open("/nothing/", true, {});
  EXPECT_FALSE(session_.name());
  EXPECT_EQ(session_.GameInUse(), "");
  ASSERT_TRUE(session_.NoTableSentence());
  EXPECT_EQ(session_.NoTableSentence()->path, session_.ShownPath("/nothing/"));
}

}  // namespace
}  // namespace varnelle
