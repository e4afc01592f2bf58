// An Enhanced Edition of several languages: a save appends the same four strings at the same
// strrefs to every table of every language, each table taking its own wording of the texts the
// user left alone and of the translations it has; a table that fell behind is brought in step.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "games/game_layout.h"
#include "games/opened_game.h"
#include "items/item_refs.h"
#include "strings/save.h"
#include "support/failure_walk.h"
#include "support/fault_fs.h"
#include "support/fixtures.h"
#include "support/folder_snapshot.h"
#include "support/save_fixture.h"

namespace varnelle {
namespace {

namespace stdfs = std::filesystem;
using testing::FolderContents;
using testing::GameReads;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

using testing::Texts;
using Opt = std::optional<std::string>;

// A table whose string 1 is `text`; with no text, a table of one string, which lacks string 1.
std::string TableWith(const Opt& text, const std::string& first) {
  return text ? MakeDialogue({first, *text}) : MakeDialogue({first});
}

class LanguagesTest : public testing::SaveFixture {
 protected:
  LanguagesTest() { item_ = "override/RUBY.ITM"; }
  // en_US (edited) and fr_FR with both tables, de_DE with dialog.tlk alone; the item's
  // identified name is string 1 of each, the other three slots name no string.
  void MakeGame(const Opt& en, const Opt& en_f, const Opt& fr, const Opt& fr_f, const Opt& de) {
    stdfs::remove_all(game_.path());
    // The edited language is never the short one here: its strrefs are the item's.
    Put({{"chitin.key", ""},
         {"lang/en_US/dialog.tlk", TableWith(en ? en : Opt(""), "en")},
         {"lang/en_US/dialogF.tlk", TableWith(en_f ? en_f : Opt(""), "en f")},
         {"lang/fr_FR/dialog.tlk", TableWith(fr, "fr")},
         {"lang/fr_FR/dialogF.tlk", TableWith(fr_f, "fr f")},
         {"lang/de_DE/dialog.tlk", TableWith(de, "de")}});
    PutItem({-1, 1, -1, -1});
  }
  DialogueTables Tables() {
    LayoutOptions options;
    options.locale = "en_US";
    auto layout = DescribeGame(RealFileSystem(), game_.prefix(), options);
    EXPECT_TRUE(layout.ok()) << layout.message();
    return layout.ok() ? DialogueTablesOf(*layout) : DialogueTables{};
  }
  SaveOutcome Save(const Texts& texts, bool from_another_game = false,
                   FileSystem& fs = RealFileSystem()) {
    const DialogueTables tables = Tables();
    Index(tables.main);
    return SaveTexts(tables, texts, fs, from_another_game);
  }
  // What the table `name` now holds at strref `strref`.
  std::string At(const std::string& name, int32_t strref) {
    const auto strings = GameReads(ReadFile(game_ / name));
    return strref >= 0 && static_cast<size_t>(strref) < strings.size() ? strings[strref] : "<none>";
  }
};

// Text by text, what each table of each language takes. fr_FR has both tables; de_DE has
// dialog.tlk alone and holds what fr_FR's dialog.tlk holds.
TEST_F(LanguagesTest, EachTableTakesItsOwnWordingOrTheNewText) {
  struct Case {
    const char* what;
    Opt en, en_f, fr, fr_f;  // at the item's old strref; nullopt: the table is too short
    const char* saved;       // the identified name as the user left it in en_US
    const char* en_after;
    const char* en_f_after;
    const char* fr_after;
    const char* fr_f_after;
    bool fr_kept;  // fr_FR kept its own translation in one of its tables
  } cases[] = {
      // Texts left alone: every table keeps its own wording.
      {"unchanged, translated", "Ring", "Ring", "Anneau", "Bague", "Ring", "Ring", "Ring", "Anneau",
       "Bague", false},
      {"unchanged, the female table's own wording", "Ring", "Her ring", "Ring", "Sa bague", "Ring",
       "Ring", "Her ring", "Ring", "Sa bague", false},
      {"unchanged, untranslated", "Ring", "Ring", "Ring", "Ring", "Ring", "Ring", "Ring", "Ring",
       "Ring", false},
      {"unchanged, missing: the edited language's text", "Ring", "Her ring", std::nullopt,
       std::nullopt, "Ring", "Ring", "Her ring", "Ring", "Her ring", false},
      // Changed texts: the edited language takes them in both tables, another language where it
      // had no translation of its own.
      {"changed, translated", "Ring", "Ring", "Anneau", "Bague", "Gold ring", "Gold ring",
       "Gold ring", "Anneau", "Bague", true},
      {"changed, the edited female wording replaced too", "Ring", "Her ring", "Anneau", "Bague",
       "Gold ring", "Gold ring", "Gold ring", "Anneau", "Bague", true},
      {"changed, untranslated", "Ring", "Ring", "Ring", "Ring", "Gold ring", "Gold ring",
       "Gold ring", "Gold ring", "Gold ring", false},
      {"changed, untranslated from the female wording", "Ring", "Her ring", "Ring", "Her ring",
       "Gold ring", "Gold ring", "Gold ring", "Gold ring", "Gold ring", false},
      {"changed, missing", "Ring", "Ring", std::nullopt, std::nullopt, "Gold ring", "Gold ring",
       "Gold ring", "Gold ring", "Gold ring", false},
      {"changed, empty", "Ring", "Ring", "", "", "Gold ring", "Gold ring", "Gold ring", "Gold ring",
       "Gold ring", false},
      {"changed, only the female table translated", "Ring", "Ring", "Ring", "Bague", "Gold ring",
       "Gold ring", "Gold ring", "Gold ring", "Bague", true},
      {"changed, only the male table translated", "Ring", "Ring", "Anneau", "Ring", "Gold ring",
       "Gold ring", "Gold ring", "Anneau", "Gold ring", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeGame(c.en, c.en_f, c.fr, c.fr_f, c.fr);
    SaveOutcome out = Save({"", c.saved, "", ""});
    ASSERT_TRUE(out.status.ok()) << out.status.message();
    const int32_t name = Refs()[kNameIdentified];
    EXPECT_EQ(name, 3);
    EXPECT_EQ(At("lang/en_US/dialog.tlk", name), c.en_after);
    EXPECT_EQ(At("lang/en_US/dialogF.tlk", name), c.en_f_after);
    EXPECT_EQ(At("lang/fr_FR/dialog.tlk", name), c.fr_after);
    EXPECT_EQ(At("lang/fr_FR/dialogF.tlk", name), c.fr_f_after);
    EXPECT_EQ(At("lang/de_DE/dialog.tlk", name), c.fr_after);
    // The languages in the order of their folders' names, the edited one first.
    const bool de_kept = c.fr_kept && std::string(c.fr_after) != c.saved;
    std::vector<std::string> took = {"en_US"}, kept;
    (de_kept ? kept : took).push_back("de_DE");
    (c.fr_kept ? kept : took).push_back("fr_FR");
    if (std::string(c.saved) == *c.en) took.clear();  // nothing changed, nothing to tell
    EXPECT_EQ(out.languages_took, took);
    EXPECT_EQ(out.languages_kept, kept);
  }
}

// Every table takes four strings at the same strrefs, keeps its backup in its own folder, and
// the tables that fell behind are brought in step first, the user told once.
TEST_F(LanguagesTest, EveryTableOfEveryLanguageTakesTheStringsAtTheSameStrrefs) {
  MakeGame("Ring", "Ring", "Anneau", std::nullopt, std::nullopt);
  const auto before = FolderContents(game_.path());
  SaveOutcome out = Save({"Ruby", "Gold ring", "", "It glows."});
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  EXPECT_EQ(Refs(), (ItemRefs{2, 3, 4, 5}));
  ASSERT_EQ(out.notes.size(), 1u);
  EXPECT_EQ(out.notes[0],
            "de_DE/dialog.tlk and fr_FR/dialogF.tlk held fewer strings than en_US/dialog.tlk; "
            "the missing ones were copied into them from en_US/dialog.tlk, so every table "
            "holds the same strings again.");
  const std::map<std::string, std::vector<std::string>> expected = {
      {"lang/en_US/dialog.tlk", {"en", "Ring", "Ruby", "Gold ring", "", "It glows."}},
      {"lang/en_US/dialogF.tlk", {"en f", "Ring", "Ruby", "Gold ring", "", "It glows."}},
      {"lang/fr_FR/dialog.tlk", {"fr", "Anneau", "Ruby", "Anneau", "", "It glows."}},
      {"lang/fr_FR/dialogF.tlk", {"fr f", "Ring", "Ruby", "Gold ring", "", "It glows."}},
      {"lang/de_DE/dialog.tlk", {"de", "Ring", "Ruby", "Gold ring", "", "It glows."}},
  };
  for (const auto& [name, strings] : expected) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GameReads(ReadFile(game_ / name)), strings);
    const std::string backup = name.substr(0, name.rfind('/') + 1) +
                               (name.ends_with("F.tlk") ? "dialogF.bak" : "dialog.bak");
    EXPECT_EQ(ReadFile(game_ / backup), before.at(name));
  }
  // Only the tables, their backups and the item changed; nothing else was left behind.
  EXPECT_EQ(FolderContents(game_.path()).size(), before.size() + expected.size());
  // fr_FR's dialog.tlk kept its own translation; its female table had none.
  EXPECT_EQ(out.languages_took, (std::vector<std::string>{"en_US", "de_DE"}));
  EXPECT_EQ(out.languages_kept, (std::vector<std::string>{"fr_FR"}));
  EXPECT_EQ(out.languages_sentence,
            "The new texts went into 2 of 3 languages; fr_FR kept its own translation.");
  // In step now: the next save says nothing of it, and with nothing changed, nothing of
  // languages.
  SaveOutcome again = Save({"Ruby", "Gold ring", "", "It glows."});
  ASSERT_TRUE(again.status.ok()) << again.status.message();
  EXPECT_TRUE(again.notes.empty());
  EXPECT_EQ(again.languages_sentence, "");
  EXPECT_EQ(At("lang/fr_FR/dialog.tlk", Refs()[kNameIdentified]), "Anneau");
}

TEST_F(LanguagesTest, TheSentenceSaysHowManyLanguagesTookTheTexts) {
  MakeGame("Ring", "Ring", "Ring", "Ring", "Ring");
  EXPECT_EQ(Save({"", "Gold ring", "", ""}).languages_sentence,
            "The new texts went into all 3 languages.");
  MakeGame("Ring", "Ring", "Anneau", "Anneau", "Ring");
  EXPECT_EQ(Save({"", "Gold ring", "", ""}).languages_sentence,
            "The new texts went into 2 of 3 languages; fr_FR kept its own translation.");
  MakeGame("Ring", "Ring", "Anneau", "Anneau", "Reif");
  EXPECT_EQ(Save({"", "Gold ring", "", ""}).languages_sentence,
            "The new texts went into 1 of 3 languages; de_DE and fr_FR kept their own "
            "translations.");
}

// An item just installed from a package names another game's strings: nothing is kept from
// them, every table takes the texts.
TEST_F(LanguagesTest, AnItemFromAnotherGameGivesItsTextsToEveryTable) {
  MakeGame("Ring", "Ring", "Anneau", "Bague", "Reif");
  SaveOutcome out = Save({"", "Ring", "", ""}, /*from_another_game=*/true);
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  for (const char* name :
       {"lang/en_US/dialog.tlk", "lang/en_US/dialogF.tlk", "lang/fr_FR/dialog.tlk",
        "lang/fr_FR/dialogF.tlk", "lang/de_DE/dialog.tlk"}) {
    EXPECT_EQ(At(name, 3), "Ring") << name;
  }
}

// The tables are found whatever the letter case of the folders and files.
TEST_F(LanguagesTest, TablesAreFoundInAnyLetterCase) {
  MakeGame("Ring", "Ring", "Anneau", "Bague", "Reif");
  stdfs::rename(game_ / "lang/fr_FR/dialog.tlk", game_ / "lang/fr_FR/DIALOG.TLK");
  stdfs::rename(game_ / "lang/fr_FR/dialogF.tlk", game_ / "lang/fr_FR/DialogF.TLK");
  stdfs::rename(game_ / "lang", game_ / "Lang");
  SaveOutcome out = Save({"", "Gold ring", "", ""});
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  EXPECT_EQ(GameReads(ReadFile(game_ / "Lang/fr_FR/DIALOG.TLK")).size(), 6u);
  EXPECT_EQ(GameReads(ReadFile(game_ / "Lang/fr_FR/DialogF.TLK")).size(), 6u);
  EXPECT_EQ(GameReads(ReadFile(game_ / "Lang/de_DE/dialog.tlk")).size(), 6u);
}

// A damaged or read-only table of any language stops the save before anything is written,
// and the message names the table with its language.
TEST_F(LanguagesTest, AnotherLanguagesTableThatCannotTakeTheTextsStopsTheSave) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> damage;
    const char* says;
  } cases[] = {
      {"not a table", [](const TempFolder& g) { WriteFile(g / "lang/de_DE/dialog.tlk", "junk"); },
       "de_DE/dialog.tlk is not a dialogue file"},
      {"read-only",
       [](const TempFolder& g) {
         stdfs::permissions(g / "lang/fr_FR/dialogF.tlk", stdfs::perms::owner_read);
       },
       "fr_FR/dialogF.tlk is read-only, so it cannot take the new texts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeGame("Ring", "Ring", "Anneau", "Bague", "Reif");
    c.damage(game_);
    testing::ExpectRefusedWithNothingWritten(
        game_.path(), [&] { return Save({"", "Gold ring", "", ""}).status; }, c.says);
    stdfs::permissions(game_ / "lang/fr_FR/dialogF.tlk", stdfs::perms::owner_all);
  }
}

// A failure at every single file operation of a save into three languages, two tables behind:
// each table and the item exactly as before or as after, the item never pointing past a table,
// nothing of the save's own left behind.
TEST_F(LanguagesTest, FailureAtEveryStepLosesNothing) {
  const Texts texts = {"Ruby", "Gold ring", "", "It glows."};
  MakeGame("Ring", "Ring", "Anneau", std::nullopt, std::nullopt);
  ASSERT_TRUE(Save(texts).status.ok());
  const auto after = FolderContents(game_.path());
  const std::vector<std::string> tables = {"lang/en_US/dialog.tlk", "lang/en_US/dialogF.tlk",
                                           "lang/fr_FR/dialog.tlk", "lang/fr_FR/dialogF.tlk",
                                           "lang/de_DE/dialog.tlk"};
  const int completed_at = testing::FailEachOperationInTurn(600, [&](testing::FaultFileSystem& fs) {
    MakeGame("Ring", "Ring", "Anneau", std::nullopt, std::nullopt);
    const auto before = FolderContents(game_.path());
    SaveOutcome out = Save(texts, false, fs);
    testing::ExpectAsBeforeOrAfter(before, FolderContents(game_.path()), after, tables,
                                   "override/RUBY.ITM");
    if (!out.status.ok()) {
      EXPECT_FALSE(out.status.message().empty());
    }
  });
  EXPECT_GT(completed_at, 60) << "the walk should pass through every step of the save";
}

}  // namespace
}  // namespace varnelle
