// The file a desktop hands the program when it starts ("Open With Varnelle"): an item opens in
// the game it belongs to, a package starts its import.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "packages/package_file.h"
#include "support/scripted_prompts.h"
#include "support/fixtures.h"
#include "support/window_fixture.h"
#include "ui/import_dialog.h"
#include "ui/picker_widgets.h"

namespace varnelle {
namespace {

using testing::Box;
using testing::ScriptedPrompts;
using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WhileModal;

// A file, with the folders above it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  testing::WriteFile(path, bytes);
}

class CommandLineFileTest : public ::testing::Test {
 protected:
  CommandLineFileTest() {
    // The game in use, and a second game on the same machine.
    WriteFile(in_use_ / "chitin.key", "key");
    WriteFile(in_use_ / "Dialog.tlk", MakeDialogue({"in use 0", "in use 1", "in use 2", "in use 3"}));
    WriteFile(other_ / "CHITIN.KEY", "key");
    WriteFile(other_ / "dialog.tlk", MakeDialogue({"other 0", "other 1", "other 2", "other 3"}));
  }

  // The window as the program starts it with `file` on its command line, shown, the file opened.
  std::unique_ptr<MainWindow> StartWith(const std::string& file) {
    AppContext context = testing::TestContext(in_use_.prefix(), prompts_);
    context.editor.command_line_file = file;
    auto window = std::make_unique<MainWindow>(std::move(context));
    window->LoadGame();
    window->show();
    window->OpenCommandLineFile();
    return window;
  }

  static QStringList Texts(const MainWindow& w) {
    QStringList out;
    for (int k = 0; k < 4; ++k) out << Box(w, k)->Text();
    return out;
  }

  TempFolder in_use_;
  TempFolder other_;
  TempFolder downloads_;
  ScriptedPrompts prompts_;
};

TEST_F(CommandLineFileTest, AnItemInAGamesOverrideOpensInThatGame) {
  WriteFile(other_ / "Override/RING.ITM", MakeItem({3, 2, 1, 0}));
  auto w = StartWith((other_ / "Override/RING.ITM").string());

  EXPECT_TRUE(prompts_.shown.empty()) << testing::AllShown(prompts_);
  EXPECT_EQ(w->game_folder(), other_.prefix());
  EXPECT_EQ(w->item_path(), (other_ / "Override/RING.ITM").string());
  EXPECT_EQ(w->item_name(), "RING.ITM");
  EXPECT_EQ(Texts(*w), QStringList({"other 3", "other 2", "other 1", "other 0"}));
  EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - RING.ITM")));
}

TEST_F(CommandLineFileTest, AnItemElsewhereOpensInTheGameInUse) {
  WriteFile(downloads_ / "helm.itm", MakeItem({0, 1, 2, 3}));
  auto w = StartWith((downloads_ / "helm.itm").string());

  EXPECT_TRUE(prompts_.shown.empty()) << testing::AllShown(prompts_);
  EXPECT_EQ(w->game_folder(), in_use_.prefix());
  EXPECT_EQ(w->item_path(), (downloads_ / "helm.itm").string());
  EXPECT_EQ(Texts(*w), QStringList({"in use 0", "in use 1", "in use 2", "in use 3"}));
}

TEST_F(CommandLineFileTest, APackageStartsItsImportIntoTheGameInUse) {
  const std::string item = MakeItem({40, 41, 42, 43});
  WriteFile(downloads_ / "A.KPX", *BuildPackage(item, {"a", "b", "c", "d"}, "A.KPX"));
  WriteFile(downloads_ / "VNHELM.KPX",
            *BuildPackage(item, {"Helm", "Helm of Dawn", "", "It shines."}, "VNHELM.KPX"));
  WriteFile(downloads_ / "Z.KPX", *BuildPackage(item, {"z", "z", "z", "z"}, "Z.KPX"));

  QString folder, chosen, item_name;
  std::unique_ptr<MainWindow> w;
  EXPECT_TRUE(WhileModal<ImportDialog>(
      [&] { w = StartWith((downloads_ / "VNHELM.KPX").string()); },
      [&](ImportDialog& d) {
        folder = d.ChosenFolder();
        chosen = d.ChosenName();
        item_name = d.item_name_box()->text();
        d.action_button()->click();
      }));

  // The dialog opened where the package lies, with the package chosen.
  EXPECT_EQ(PathBytes(folder), downloads_.path().string());
  EXPECT_EQ(chosen, "VNHELM.KPX");
  EXPECT_EQ(item_name, "VNHELM");
  // Imported into the game in use; the save was declined, so the texts wait in the boxes.
  EXPECT_EQ(w->game_folder(), in_use_.prefix());
  EXPECT_EQ(w->item_path(), in_use_.prefix() + "Override/VNHELM.itm");
  EXPECT_EQ(ReadFile(w->item_path()), item);
  EXPECT_EQ(w->item_name(), "VNHELM.itm");
  EXPECT_EQ(Texts(*w), QStringList({"Helm", "Helm of Dawn", "", "It shines."}));
  EXPECT_TRUE(w->HasUnsavedTexts());
  // The editor's offer to save came after the import, answered No.
  ASSERT_EQ(prompts_.shown.size(), 2u) << testing::AllShown(prompts_);
  EXPECT_EQ(prompts_.shown[0].buttons, Buttons::kYesNo);
}

TEST_F(CommandLineFileTest, AnyOtherFileIsSaidAndNothingOpens) {
  WriteFile(downloads_ / "notes.txt", "not an item");
  auto w = StartWith((downloads_ / "notes.txt").string());

  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_THAT(prompts_.shown[0].text, ::testing::HasSubstr("notes.txt"));
  EXPECT_EQ(w->game_folder(), in_use_.prefix());
  EXPECT_EQ(w->item_path(), "");
  EXPECT_FALSE(testing::Action(*w, "MNUsave")->isEnabled());
}

TEST_F(CommandLineFileTest, AnItemThatCannotBeReadIsSaidInItsGame) {
  WriteFile(other_ / "override/BROKEN.ITM", "ITM V1  ");  // too short for its references
  auto w = StartWith((other_ / "override/BROKEN.ITM").string());

  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].title, "Error");
  EXPECT_THAT(prompts_.shown[0].text, ::testing::HasSubstr("BROKEN.ITM"));
  EXPECT_EQ(w->game_folder(), other_.prefix());
  EXPECT_EQ(w->item_path(), "");
}

}  // namespace
}  // namespace varnelle
