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
  // Saves the identified name alone (nullopt: left alone), passed on as `also` says.
  SaveOutcome SaveName(const Opt& name, const OtherLanguages& also,
                       const ItemToSave& item = ItemToSave{}) {
    const DialogueTables tables = Tables();
    Index(tables.main);
    TextsToSave texts;
    texts.also = also;
    texts.texts[kNameIdentified] = name;
    ItemToSave to_save = item;
    to_save.path = ItemPath();
    return SaveItemTexts(RealFileSystem(), tables, to_save, texts, index_);
  }
  // What the table `name` now holds at strref `strref`.
  std::string At(const std::string& name, int32_t strref) {
    const auto strings = GameReads(ReadFile(game_ / name));
    return strref >= 0 && static_cast<size_t>(strref) < strings.size() ? strings[strref] : "<none>";
  }
};

// The rule, for the identified name, en_US edited (its tables "Ring" and "Her ring"): what each
// table of fr_FR takes by what it held, by the languages the change is passed on to; de_DE (its
// dialog.tlk alone) holds what fr_FR's dialog.tlk holds.
TEST_F(LanguagesTest, AChangedTextGoesWhereTheLanguageHasNoneOrTheUserPassesItOn) {
  const OtherLanguages none;
  const OtherLanguages same{PassOn::kSame, {}};
  const OtherLanguages all{PassOn::kAll, {}};
  const OtherLanguages french{PassOn::kListed, {"fr_FR"}};
  const std::vector<std::string> nobody;
  const std::vector<std::string> both = {"de_DE", "fr_FR"};
  struct Case {
    const char* what;
    Opt fr, fr_f;  // fr_FR's tables at the item's old strref; nullopt: the table is too short
    Opt given;     // the identified name saved; nullopt: left alone
    OtherLanguages also;
    const char* en_f_after;
    const char* fr_after;
    const char* fr_f_after;
    const char* de_after;
    std::vector<std::string> kept_same;  // languages that kept the same old text
  } cases[] = {
      // A language with its own text keeps it, unless it is passed the change by name or all.
      {"own text, none", "Anneau", "Bague", "Gold ring", none, "Gold ring", "Anneau", "Bague",
       "Anneau", nobody},
      {"own text, same", "Anneau", "Bague", "Gold ring", same, "Gold ring", "Anneau", "Bague",
       "Anneau", nobody},
      {"own text, all", "Anneau", "Bague", "Gold ring", all, "Gold ring", "Gold ring", "Gold ring",
       "Gold ring", nobody},
      {"own text, fr_FR listed", "Anneau", "Bague", "Gold ring", french, "Gold ring", "Gold ring",
       "Gold ring", "Anneau", nobody},
      // The same old text is no proof of a copy: it is kept unless passed on.
      {"same old text, none", "Ring", "Sa bague", "Gold ring", none, "Gold ring", "Ring",
       "Sa bague", "Ring", both},
      {"same old text, same", "Ring", "Sa bague", "Gold ring", same, "Gold ring", "Gold ring",
       "Gold ring", "Gold ring", nobody},
      {"same old text, fr_FR listed", "Ring", "Sa bague", "Gold ring", french, "Gold ring",
       "Gold ring", "Gold ring", "Ring", {"de_DE"}},
      // No text: the new one, in both tables.
      {"missing, none", std::nullopt, std::nullopt, "Gold ring", none, "Gold ring", "Gold ring",
       "Gold ring", "Gold ring", nobody},
      {"empty, none", "", "", "Gold ring", none, "Gold ring", "Gold ring", "Gold ring",
       "Gold ring", nobody},
      {"own text, its female table short", "Anneau", std::nullopt, "Gold ring", none, "Gold ring",
       "Anneau", "Anneau", "Anneau", nobody},
      // A text left alone keeps each table's own wording; one given as it was goes only where
      // it is passed by name.
      {"left alone, all", "Anneau", "Bague", std::nullopt, all, "Her ring", "Anneau", "Bague",
       "Anneau", nobody},
      {"given unchanged, none", "Anneau", "Bague", "Ring", none, "Her ring", "Anneau", "Bague",
       "Anneau", nobody},
      {"given unchanged, fr_FR listed", "Anneau", "Bague", "Ring", french, "Her ring", "Ring",
       "Ring", "Anneau", nobody},
      {"left alone, missing: the edited language's wording", std::nullopt, std::nullopt,
       std::nullopt, none, "Her ring", "Ring", "Her ring", "Ring", nobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeGame("Ring", "Her ring", c.fr, c.fr_f, c.fr);
    SaveOutcome out = SaveName(c.given, c.also);
    ASSERT_TRUE(out.status.ok()) << out.status.message();
    const int32_t name = Refs()[kNameIdentified];
    EXPECT_EQ(name, 3);
    EXPECT_EQ(At("lang/en_US/dialog.tlk", name), c.given.value_or("Ring"));
    EXPECT_EQ(At("lang/en_US/dialogF.tlk", name), c.en_f_after);
    EXPECT_EQ(At("lang/fr_FR/dialog.tlk", name), c.fr_after);
    EXPECT_EQ(At("lang/fr_FR/dialogF.tlk", name), c.fr_f_after);
    EXPECT_EQ(At("lang/de_DE/dialog.tlk", name), c.de_after);
    EXPECT_EQ(out.languages_same, c.kept_same);
    EXPECT_EQ(out.same_slots, c.kept_same.empty() ? std::vector<int>{}
                                                   : std::vector<int>{kNameIdentified});
  }
}

// An import's save: the item installed still names the other game's strings; the texts of the
// item it replaced are the old ones, so a translation of them is kept, and a language that had
// none takes the package's text.
TEST_F(LanguagesTest, AnImportIsSavedAgainstTheTextsOfTheItemItReplaced) {
  MakeGame("Ring", "Her ring", "Anneau", "Bague", std::nullopt);
  PutItem({900, 901, 902, 903});  // the package's item, its strrefs another game's
  ItemToSave imported;
  imported.refs_from_another_game = true;
  imported.replaced_refs = ItemRefs{-1, 1, -1, -1};
  SaveOutcome out = SaveName("Ring", OtherLanguages{}, imported);
  ASSERT_TRUE(out.status.ok()) << out.status.message();
  const int32_t name = Refs()[kNameIdentified];
  EXPECT_EQ(At("lang/en_US/dialog.tlk", name), "Ring");
  EXPECT_EQ(At("lang/en_US/dialogF.tlk", name), "Her ring");
  EXPECT_EQ(At("lang/fr_FR/dialog.tlk", name), "Anneau");
  EXPECT_EQ(At("lang/fr_FR/dialogF.tlk", name), "Bague");
  EXPECT_EQ(At("lang/de_DE/dialog.tlk", name), "Ring");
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
      // fr_FR keeps its own translation in both tables: the short one takes its dialog.tlk's.
      {"lang/fr_FR/dialogF.tlk", {"fr f", "Ring", "Ruby", "Anneau", "", "It glows."}},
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
  struct Case {
    Opt fr, de;
    const char* said;
  } cases[] = {
      {"", std::nullopt, "The new texts went into all 3 languages."},
      {"Anneau", "", "The new texts went into 2 of 3 languages; fr_FR kept its own translation."},
      {"Anneau", "Reif",
       "The new texts went into 1 of 3 languages; de_DE and fr_FR kept their own translations."},
      {"Ring", "Reif",
       "The new texts went into 1 of 3 languages; de_DE kept its own translation; fr_FR kept the "
       "text it shared with en_US."},
      {"Ring", "Ring",
       "The new texts went into 1 of 3 languages; de_DE and fr_FR kept the texts they shared "
       "with en_US."},
  };
  for (const Case& c : cases) {
    MakeGame("Ring", "Ring", c.fr, c.fr, c.de);
    EXPECT_EQ(Save({"", "Gold ring", "", ""}).languages_sentence, c.said);
  }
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
// nothing of the save's own left behind, and a backup replaced only with its table.
TEST_F(LanguagesTest, FailureAtEveryStepLosesNothing) {
  const Texts texts = {"Ruby", "Gold ring", "", "It glows."};
  const std::vector<std::pair<std::string, std::string>> tables = {
      {"lang/en_US/dialog.tlk", "lang/en_US/dialog.bak"},
      {"lang/en_US/dialogF.tlk", "lang/en_US/dialogF.bak"},
      {"lang/fr_FR/dialog.tlk", "lang/fr_FR/dialog.bak"},
      {"lang/fr_FR/dialogF.tlk", "lang/fr_FR/dialogF.bak"},
      {"lang/de_DE/dialog.tlk", "lang/de_DE/dialog.bak"}};
  auto make_game = [&] {
    MakeGame("Ring", "Ring", "Anneau", std::nullopt, std::nullopt);
    for (const auto& [table, backup] : tables) Put({{backup, "an older backup"}});
  };
  make_game();
  ASSERT_TRUE(Save(texts).status.ok());
  const auto after = FolderContents(game_.path());
  std::vector<std::string> names;
  for (const auto& [table, backup] : tables) names.push_back(table);
  const int completed_at = testing::FailEachOperationInTurn(600, [&](testing::FaultFileSystem& fs) {
    make_game();
    const auto before = FolderContents(game_.path());
    SaveOutcome out = Save(texts, false, fs);
    const auto now = FolderContents(game_.path());
    testing::ExpectAsBeforeOrAfter(before, now, after, names, "override/RUBY.ITM");
    for (const auto& [table, backup] : tables) {
      if (now.at(table) == before.at(table)) {
        EXPECT_EQ(now.at(backup), before.at(backup)) << backup << " changed, " << table << " not";
      }
    }
    if (!out.status.ok()) {
      EXPECT_FALSE(out.status.message().empty());
    }
  });
  EXPECT_GT(completed_at, 60) << "the walk should pass through every step of the save";
}

}  // namespace
}  // namespace varnelle
