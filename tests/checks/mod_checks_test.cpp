/*
 * Checks CheckModTexts on a mod of two items, each with texts in English and French, against a
 * game folder built on disk with a dialogue table for each language. The game is first described
 * with DescribeGame for the en_US locale. Each item then carries one ModLanguage per language,
 * holding four texts and a flag per text that marks it missing. The test compares the findings in
 * order, as printed by ModFindingLine, and then the notes.
 */
#include "checks/mod_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"

namespace varnelle {
namespace {

using ::testing::ElementsAre;
using testing::MakeDialogue;
using testing::TempFolder;
using testing::WriteFile;

// Turns each finding into its printed line, keeping CheckModTexts' order, so the whole report is
// compared at once.
std::vector<std::string> Lines(const ModFindings& found) {
  std::vector<std::string> lines;
  for (const ModFinding& f : found.findings) lines.push_back(ModFindingLine(f));
  return lines;
}

// Every item in every language of the mod, missing texts first; each language with its own
// encoding, and without a dictionary a note saying so once.
TEST(ModChecksTest, EveryItemInEveryLanguageMissingTextsFirst) {
  TempFolder game;
  std::filesystem::create_directories(game / "lang/en_US");
  std::filesystem::create_directories(game / "lang/fr_FR");
  WriteFile(game / "chitin.key", "x");
  WriteFile(game / "lang/en_US/dialog.tlk", MakeDialogue({"Ring"}));
  WriteFile(game / "lang/fr_FR/dialog.tlk", MakeDialogue({"Anneau"}));
  LayoutOptions options;
  options.locale = "en_US";
  const GameLayout layout = DescribeGame(RealFileSystem(), game.path().string(), options).value();

  // The four texts go in this order: unidentified name, identified name, unidentified description,
  // identified description. Here "<CHARNAM>" in the identified name gives the unknown-token
  // finding.
  ModLanguage ring_en{"en_US", "english", {"Ring", "Ring of <CHARNAM>", "A ring.", "RING"}};
  ModLanguage ring_fr{"fr_FR", "french", {"Anneau", "Anneau", "", "ANNEAU"}};
  // An empty text flagged missing gives the item's "has none in French" message.
  ring_fr.missing[2] = true;
  ModLanguage belt_en{"en_US", "english", {"Belt", "Belt", "A belt.", "BELT"}};
  ModLanguage belt_fr{"fr_FR", "french", {"Belt", "Belt", "A belt.", "BELT\xFF"}};
  belt_fr.missing = {true, true, true, true};  // borrowed from English: not checked again
  // Only the identified description is checked, and its 0xFF byte at offset 4 is the invalid UTF-8
  // finding.
  belt_fr.missing[3] = false;
  ModOfItems mod;
  mod.mod_name = "pack";
  mod.items = {{"VNRING.ITM", "", std::nullopt, {ring_en, ring_fr}},
               {"VNBELT.ITM", "", std::nullopt, {belt_en, belt_fr}}};
  // Missing texts from both items come first, ahead of any other finding.
  const ModFindings found = CheckModTexts(RealFileSystem(), layout, mod, {});
  EXPECT_THAT(
      Lines(found),
      ElementsAre(
          "VNRING.ITM in French, unidentified description: The text is missing: the item has "
          "none in French.",
          "VNBELT.ITM in French, unidentified name: The text is missing: the French "
          "table does not hold it, so the mod gives it the text of the language in use.",
          "VNBELT.ITM in French, identified name: The text is missing: the French "
          "table does not hold it, so the mod gives it the text of the language in use.",
          "VNBELT.ITM in French, unidentified description: The text is missing: the French "
          "table does not hold it, so the mod gives it the text of the language in use.",
          ::testing::StartsWith("VNRING.ITM in English, identified name: "),
          "VNBELT.ITM in French, identified description: The text is not valid UTF-8 at byte 4: "
          "the game shows nothing or garbage there."));
  EXPECT_EQ(found.findings[4].finding.kind, FindingKind::kUnknownToken);
  // A single note names both languages.
  EXPECT_THAT(found.notes, ElementsAre("No dictionary is installed for English, French: their "
                                       "spelling is not checked."));
}

}  // namespace
}  // namespace varnelle
