// The Windows face under the keyboard: an item named on the command line opens, a text changed
// with the keys and saved with Ctrl+S lands in the game's table; an export and an import go
// through their dialogs, driven by the keys, and their questions are answered through the
// editor's prompts. The behaviour itself is the editor's, and its tests hold it; these check that
// the face wires every key to it.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "checks/tokens.h"
#include "editor/writing_help.h"
#include "items/item_refs.h"
#include "packages/package_file.h"
#include "platform/file_system.h"
#include "support/archive_fixtures.h"
#include "support/fixtures.h"
#include "support/scripted_prompts.h"
#include "win32/all_languages_dialog.h"
#include "win32/command_line.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/file_dialogs.h"
#include "win32/findings_dialog.h"
#include "win32/game_view_panel.h"
#include "win32/history_dialog.h"
#include "win32/look.h"
#include "win32/main_window.h"
#include "win32/mod_export_dialog.h"
#include "win32/resource.h"

namespace varnelle::win32 {
namespace {

using varnelle::testing::GameReads;
using varnelle::testing::MakeDialogue;
using varnelle::testing::MakeItem;
using varnelle::testing::MemorySettings;
using varnelle::testing::ReadFile;
using varnelle::testing::ScriptedPrompts;
using varnelle::testing::TempFolder;
using varnelle::testing::WriteFile;

// Pumps the thread's messages as the program's loops do: a dialog's through the dialog
// manager, the main window's through its shortcuts and tab order.
void Pump(MainWindow& window) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    wchar_t name[16] = {};
    if (top) GetClassNameW(top, name, 16);
    if (top && std::wstring(name) == L"#32770") {
      if (IsDialogMessageW(top, &msg)) continue;
    } else if (window.PreTranslate(msg)) {
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Pumps until `done` holds; fails the test when it never does (the face lost a key).
template <typename Done>
bool PumpUntil(MainWindow& window, Done done) {
  for (int round = 0; round < 2000 && !done(); ++round) {
    Pump(window);
    if (!done()) Sleep(5);
  }
  return done();
}

// The modifier keys as the keyboard holds them, for the next keys.
void HoldModifiers(bool ctrl, bool shift, bool alt) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
  keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
  keys[VK_MENU] = keys[VK_LMENU] = alt ? 0x80 : 0;
  SetKeyboardState(keys);
}

// One key pressed in the control that has the keyboard, with the modifiers given, and the
// messages it brings dealt with.
void Press(MainWindow& window, UINT key, bool ctrl = false, bool shift = false) {
  HWND target = GetFocus();
  ASSERT_NE(target, nullptr) << "no control has the keyboard";
  HoldModifiers(ctrl, shift, false);
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  PostMessageW(target, WM_KEYDOWN, key, 1 | (scan << 16));
  Pump(window);
  PostMessageW(target, WM_KEYUP, key, 1 | (scan << 16) | (3u << 30));
  Pump(window);
  HoldModifiers(false, false, false);
}

// Alt and a letter: the access key of a label or button.
void PressAlt(MainWindow& window, wchar_t letter) {
  HWND target = GetFocus();
  ASSERT_NE(target, nullptr);
  HoldModifiers(false, false, true);
  PostMessageW(target, WM_SYSCHAR, letter, 1 | (1u << 29));
  Pump(window);
  HoldModifiers(false, false, false);
}

// Typed characters, as the keyboard gives them to the control that has it.
void Type(MainWindow& window, const std::wstring& text) {
  for (wchar_t c : text) {
    HWND target = GetFocus();
    ASSERT_NE(target, nullptr);
    PostMessageW(target, WM_CHAR, c, 1);
    Pump(window);
  }
}

// Replaces the text of the box or field that has the keyboard: Home, Shift+End, then the text.
void Retype(MainWindow& window, const std::wstring& text) {
  Press(window, VK_HOME);
  Press(window, VK_END, false, true);
  Type(window, text);
}

// The strings of the game's table as the game reads them.
std::vector<std::string> TableOf(const std::filesystem::path& table) {
  return GameReads(ReadFile(table));
}

class FaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(game_ / "Dialog.tlk",
              MakeDialogue({"", "Sword", "Sword +1", "A plain sword.", "A fine sword."}));
    std::filesystem::create_directories(game_ / "Override");
    WriteFile(game_ / "Override" / "VNTEST.ITM", MakeItem({1, 2, 3, 4}));
  }
  void TearDown() override { Dialog::SetShownHook(nullptr); }

  // The program as varnelle.exe starts it with `args` on its command line, on the game
  // registered in the test's folder.
  std::unique_ptr<MainWindow> Start(const std::vector<std::string>& args) {
    MainWindow::Context context;
    context.editor.prompts = &prompts_;
    context.editor.settings = &settings_;
    const std::string folder = game_.path().string() + "\\";
    context.editor.find_game_folder = [folder](FileSystem&) { return folder; };
    context.editor.layout_options.user_locale = "en_US";
    context.editor.layout_options.user_folder_roots.clear();
    context.editor.find_installed_games = [](FileSystem&) { return std::vector<FoundGame>{}; };
    context.editor.command_line_file = ParseCommandLine(args).file;
    if (!data_folder_.empty()) context.editor.data_folder = data_folder_;
    auto window = std::make_unique<MainWindow>(context);
    window->Create(SW_SHOW);
    return window;
  }

  std::string ItemPath() const { return (game_ / "Override" / "VNTEST.ITM").string(); }

  TempFolder game_;
  ScriptedPrompts prompts_;
  // The window a dialog's keys are pumped through, for a dialog that opens at start-up.
  MainWindow* window_for_hook_ = nullptr;
  MemorySettings settings_;
  std::string data_folder_;  // the history of saves' folder; the user's own when empty
};

TEST_F(FaceTest, ItemFromCommandLineEditedByKeysAndSavedWithCtrlS) {
  auto window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }))
      << "the item named on the command line did not open";
  EXPECT_EQ(WindowTextUtf8(window->box(kNameUnidentified)), "Sword");
  EXPECT_EQ(WindowTextUtf8(window->box(kDescIdentified)), "A fine sword.");
  EXPECT_EQ(GetFocus(), window->box(kNameUnidentified));

  // A new unidentified name, typed; Tab moves on down the left column, then to the right.
  Retype(*window, L"Blade");
  EXPECT_NE(WindowTextUtf8(window->hwnd()).find('*'), std::string::npos)
      << "the title does not mark the texts not saved";
  Press(*window, VK_TAB);
  EXPECT_EQ(GetFocus(), window->box(kDescUnidentified));
  Press(*window, VK_TAB);
  EXPECT_EQ(GetFocus(), window->box(kNameIdentified));
  Retype(*window, L"Blade +1");

  Press(*window, 'S', /*ctrl=*/true);
  ASSERT_FALSE(prompts_.shown.empty()) << "Ctrl+S did not save";
  EXPECT_EQ(prompts_.shown.back().title, "End Of Process");
  EXPECT_EQ(prompts_.shown.back().text, "              Done !");

  // The engine's view: the item points at two new strings holding what was typed, and the
  // descriptions at new copies of their texts.
  auto refs = ReadItemRefs(RealFileSystem(), ItemPath());
  ASSERT_TRUE(refs) << refs.message();
  const std::vector<std::string> table = TableOf(game_ / "Dialog.tlk");
  ASSERT_EQ(table.size(), 9u);
  EXPECT_EQ(table[static_cast<size_t>((*refs)[kNameUnidentified])], "Blade");
  EXPECT_EQ(table[static_cast<size_t>((*refs)[kNameIdentified])], "Blade +1");
  EXPECT_EQ(table[static_cast<size_t>((*refs)[kDescIdentified])], "A fine sword.");
  EXPECT_EQ(WindowTextUtf8(window->hwnd()).find('*'), std::string::npos);

  // Ctrl+Q is Exit: with the texts saved, the quit question alone (No stays).
  prompts_.shown.clear();
  prompts_.Script(Answer::kNo);
  Press(*window, 'Q', /*ctrl=*/true);
  ASSERT_EQ(prompts_.texts(), std::vector<std::string>{"Are you sure you want to quit ?"});
  EXPECT_TRUE(IsWindow(window->hwnd()));
}

// Open Item File by keys: the user starts in the list of files on its first file; Enter with
// none selected says what to choose and selects the first; Enter opens it.
TEST_F(FaceTest, OpenItemFileStartsInTheFilesAndEnterOpens) {
  WriteFile(game_ / "LOOSE.ITM", MakeItem({1, 2, 3, 4}));
  auto window = Start({});
  ASSERT_TRUE(PumpUntil(*window, [&] { return !window->editor().item_open(); }));
  std::vector<std::wstring> captions;
  Dialog::SetShownHook([&](Dialog& dialog) {
    captions.push_back(WindowText(dialog.hwnd()));
    HWND names = dialog.Item(kNameList);
    EXPECT_EQ(GetFocus(), names);
    EXPECT_EQ(SendMessageW(names, LB_GETCURSEL, 0, 0), 0) << "the first file is not selected";
    SendMessageW(names, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Press(*window, VK_RETURN);
    ASSERT_FALSE(prompts_.shown.empty());
    EXPECT_EQ(prompts_.shown.back().text, "Select an item file in the list of files.");
    EXPECT_EQ(SendMessageW(names, LB_GETCURSEL, 0, 0), 0);
    Press(*window, VK_RETURN);
  });
  Press(*window, 'O', /*ctrl=*/true);
  ASSERT_EQ(captions, std::vector<std::wstring>{L"Open Item File"});
  EXPECT_EQ(window->editor().item().name, "LOOSE.ITM");
}

// File > History... by keys: Ctrl+H lists the versions, the one shown now not to be restored;
// the version before the save, selected, is restored with Enter and shown in the boxes.
TEST_F(FaceTest, HistoryRestoresTheVersionChosenByKeys) {
  TempFolder data;
  data_folder_ = data.path().string();
  auto window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
  Retype(*window, L"Blade");
  Press(*window, 'S', /*ctrl=*/true);
  ASSERT_EQ(WindowTextUtf8(window->box(kNameUnidentified)), "Blade");
  std::vector<std::wstring> captions;
  Dialog::SetShownHook([&](Dialog& dialog) {
    captions.push_back(WindowText(dialog.hwnd()));
    HWND list = dialog.Item(kHistoryVersions);
    EXPECT_EQ(GetFocus(), list);
    ASSERT_EQ(ListView_GetItemCount(list), 2);
    EXPECT_FALSE(IsWindowEnabled(dialog.Item(IDOK))) << "the texts shown now can be restored";
    Press(*window, VK_DOWN);
    EXPECT_TRUE(IsWindowEnabled(dialog.Item(IDOK)));
    EXPECT_NE(WindowTextUtf8(dialog.Item(kHistoryTexts)).find("Sword"), std::string::npos);
    Press(*window, VK_RETURN);
  });
  Press(*window, 'H', /*ctrl=*/true);
  ASSERT_EQ(captions, std::vector<std::wstring>{L"History - VNTEST.ITM"});
  EXPECT_EQ(WindowTextUtf8(window->box(kNameUnidentified)), "Sword");
  EXPECT_EQ(ReadItemRefs(RealFileSystem(), ItemPath()).value(), (ItemRefs{1, 2, 3, 4}));
}

// Edit > Insert Token puts the token at the caret of the box the user is in, as typing would;
// Edit > Findings... lists what is wrong with the texts.
TEST_F(FaceTest, InsertTokenAndFindingsFromTheEditMenu) {
  auto window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
  Press(*window, VK_TAB);
  EXPECT_EQ(GetFocus(), window->box(kDescUnidentified));
  Retype(*window, L"Made for <FOO> by ");
  // The tokens come in submenus, one a group.
  HMENU tokens = GetSubMenu(GetSubMenu(GetMenu(window->hwnd()), 1), 0);
  ASSERT_EQ(GetMenuItemCount(tokens), static_cast<int>(TokenMenuGroups().size()));
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(tokens, 0)),
            static_cast<int>(TokenMenuGroups()[0].entries.size()));
  const KnownToken& token = KnownTokens()[0];
  PostMessageW(window->hwnd(), WM_COMMAND, IDM_TOKEN_FIRST, 0);
  Pump(*window);
  const std::string expected = std::string("Made for <FOO> by ") + token.name;
  EXPECT_EQ(WindowTextUtf8(window->box(kDescUnidentified)), expected);
  EXPECT_EQ(window->editor().Text(kDescUnidentified), expected);
  EXPECT_EQ(GetFocus(), window->box(kDescUnidentified));

  std::vector<std::string> lines;
  Dialog::SetShownHook([&](Dialog& dialog) {
    HWND list = dialog.Item(kFindingsList);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int k = 0; k < count; ++k) {
      wchar_t line[512] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(line));
      lines.push_back(ToUtf8(line));
    }
    // Enter on the line goes to the finding in its box.
    EXPECT_EQ(GetFocus(), list);
    Press(*window, VK_RETURN);
  });
  SetFocus(window->box(kNameUnidentified));
  PostMessageW(window->hwnd(), WM_COMMAND, IDM_FINDINGS, 0);
  Pump(*window);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("<FOO>"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].rfind("unidentified description", 0), 0u) << lines[0];
  EXPECT_EQ(GetFocus(), window->box(kDescUnidentified));
  DWORD from = 0, to = 0;
  SendMessageW(window->box(kDescUnidentified), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
               reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(WindowText(window->box(kDescUnidentified)).substr(from, to - from), L"<FOO>");
}

// Edit > Tidy Whitespace: one edit in each box it changes, told to the editor as typing, and
// Ctrl+Z in a box takes its tidy back; the line breaks the box holds as "\r\n" are counted so.
TEST_F(FaceTest, TidyWhitespaceFromTheEditMenuAndCtrlZTakesItBack) {
  WriteFile(game_ / "Dialog.tlk",
            MakeDialogue({"", " Sword", "Sword +1", "A  plain sword.\n\n", "A fine sword."}));
  auto window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
  PostMessageW(window->hwnd(), WM_COMMAND, IDM_TIDY, 0);
  Pump(*window);
  EXPECT_EQ(WindowTextUtf8(window->box(kNameUnidentified)), "Sword");
  EXPECT_EQ(WindowTextUtf8(window->box(kDescUnidentified)), "A plain sword.");
  EXPECT_EQ(WindowTextUtf8(window->box(kDescIdentified)), "A fine sword.");
  EXPECT_EQ(window->editor().Text(kDescUnidentified), "A plain sword.");
  EXPECT_TRUE(window->editor().Edited(kDescUnidentified));
  ASSERT_TRUE(window->editor().Message().has_value());
  EXPECT_EQ(window->editor().Message()->text,
            "Whitespace tidied in the unidentified name and the unidentified description.");

  SetFocus(window->box(kDescUnidentified));
  Press(*window, 'Z', true);
  EXPECT_EQ(WindowTextUtf8(window->box(kDescUnidentified)), "A  plain sword.\r\n\r\n");
  EXPECT_EQ(window->editor().Text(kDescUnidentified), "A  plain sword.\n\n");
  EXPECT_FALSE(window->editor().Edited(kDescUnidentified));
  EXPECT_EQ(WindowTextUtf8(window->box(kNameUnidentified)), "Sword");
}

TEST_F(FaceTest, ExportAndImportThroughTheirDialogsByKeys) {
  auto window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
  Retype(*window, L"Packed Blade");

  // Ctrl+E: the export dialog opens in the game folder, its folder list first; Enter exports
  // into the folder shown.
  std::vector<std::wstring> captions;
  std::string says;
  Dialog::SetShownHook([&](Dialog& dialog) {
    captions.push_back(WindowText(dialog.hwnd()));
    says = WindowTextUtf8(dialog.Item(kExportFile));
    Press(*window, VK_RETURN);
  });
  Press(*window, 'E', /*ctrl=*/true);
  ASSERT_EQ(captions, std::vector<std::wstring>{L"Export Item"});
  // It says which file it writes, before it is written.
  EXPECT_EQ(says.rfind("Writes ", 0), 0u) << says;
  EXPECT_NE(says.find("VNTEST.KPX"), std::string::npos) << says;
  const auto package_path = game_ / "VNTEST.KPX";
  auto package = ReadPackage(RealFileSystem(), package_path.string());
  ASSERT_TRUE(package) << package.message();
  EXPECT_EQ(package->texts[kNameUnidentified], "Packed Blade");
  EXPECT_EQ(package->texts[kDescUnidentified], "A plain sword.");
  EXPECT_EQ(package->item, ReadFile(game_ / "Override" / "VNTEST.ITM"));
  EXPECT_EQ(prompts_.shown.back().text, "              Done !");

  // Ctrl+I: first the question about the name not saved (No drops it), then the import dialog
  // with its files first: Down selects the package, Alt+N goes to the item's name, a new name is
  // typed and Enter imports; the save question that follows is answered Yes.
  prompts_.Script(Answer::kNo);
  prompts_.Script(Answer::kYes);
  captions.clear();
  Dialog::SetShownHook([&](Dialog& dialog) {
    captions.push_back(WindowText(dialog.hwnd()));
    EXPECT_EQ(GetFocus(), dialog.Item(kNameList));
    Press(*window, VK_DOWN);
    EXPECT_EQ(WindowTextUtf8(dialog.Item(kItemName)), "VNTEST");
    PressAlt(*window, L'n');
    EXPECT_EQ(GetFocus(), dialog.Item(kItemName));
    Retype(*window, L"VNCOPY");
    Press(*window, VK_RETURN);
  });
  Press(*window, 'I', /*ctrl=*/true);
  ASSERT_EQ(captions, std::vector<std::wstring>{L"Import Item"});
  const std::vector<std::string> asked = prompts_.texts();
  EXPECT_NE(std::find(asked.begin(), asked.end(), "Save the changes to VNTEST.ITM?"), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), "Do You Want to save this Item now ?"),
            asked.end());

  // The copy is installed in override, and its references name new strings of this game that
  // hold the package's texts.
  const auto copy = game_ / "Override" / "VNCOPY.itm";
  ASSERT_TRUE(std::filesystem::exists(copy)) << "no VNCOPY.itm in override";
  auto refs = ReadItemRefs(RealFileSystem(), copy.string());
  ASSERT_TRUE(refs) << refs.message();
  const std::vector<std::string> table = TableOf(game_ / "Dialog.tlk");
  ASSERT_EQ(table.size(), 9u);
  EXPECT_EQ(table[static_cast<size_t>((*refs)[kNameUnidentified])], "Packed Blade");
  EXPECT_EQ(table[static_cast<size_t>((*refs)[kDescIdentified])], "A fine sword.");
  EXPECT_EQ(window->editor().item().name, "VNCOPY.itm");
  EXPECT_EQ(WindowTextUtf8(window->box(kNameUnidentified)), "Packed Blade");
}

// The Export button writes into the folder highlighted in the folder list, whether or not the
// list went into it: the editor's rule for both faces.
TEST_F(FaceTest, ExportWritesIntoTheHighlightedFolder) {
  std::filesystem::create_directories(game_ / "packages");
  auto window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
  bool highlighted = false;
  Dialog::SetShownHook([&](Dialog& dialog) {
    HWND folders = dialog.Item(kFolderList);
    const int count = static_cast<int>(SendMessageW(folders, LB_GETCOUNT, 0, 0));
    for (int k = 0; k < count; ++k) {
      wchar_t line[MAX_PATH] = {};
      SendMessageW(folders, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(line));
      if (std::wstring(line).find(L"packages") != std::wstring::npos) {
        SendMessageW(folders, LB_SETCURSEL, static_cast<WPARAM>(k), 0);
        highlighted = true;
      }
    }
    // As a click on Export: the button takes the keyboard, then is pressed.
    HWND button = dialog.Item(kActionButton);
    SetFocus(button);
    PostMessageW(dialog.hwnd(), WM_COMMAND, MAKEWPARAM(kActionButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    Pump(*window);
  });
  PostMessageW(window->hwnd(), WM_COMMAND, IDM_EXPORT, 0);
  Pump(*window);
  ASSERT_TRUE(highlighted) << "no packages folder in the list";
  EXPECT_TRUE(std::filesystem::exists(game_ / "packages" / "VNTEST.KPX"));
  EXPECT_FALSE(std::filesystem::exists(game_ / "VNTEST.KPX"));
}

TEST_F(FaceTest, PackageFromCommandLineStartsItsImport) {
  // Made elsewhere: a package of an item named VNGIFT whose texts are not this game's.
  auto bytes = BuildPackage(MakeItem({70, 71, 72, 73}),
                            {"Gift", "Gift of Wine", "A gift.", "A gift that says thanks."},
                            "VNGIFT.KPX");
  ASSERT_TRUE(bytes) << bytes.message();
  TempFolder downloads;
  WriteFile(downloads / "VNGIFT.KPX", *bytes);

  // `varnelle VNGIFT.KPX`: the import dialog opens where the package is, with it selected and
  // its name proposed; Enter imports it and the save question is answered Yes.
  std::vector<std::wstring> chosen;
  Dialog::SetShownHook([&](Dialog& dialog) {
    chosen.push_back(WindowText(dialog.Item(kItemName)));
    Press(*window_for_hook_, VK_RETURN);
  });
  prompts_.Script(Answer::kYes);
  auto window = Start({(downloads / "VNGIFT.KPX").string()});
  window_for_hook_ = window.get();
  ASSERT_TRUE(PumpUntil(*window, [&] { return !chosen.empty() && window->editor().item_open(); }))
      << "the package named on the command line was not imported";
  EXPECT_EQ(chosen, std::vector<std::wstring>{L"VNGIFT"});

  const auto installed = game_ / "Override" / "VNGIFT.itm";
  auto refs = ReadItemRefs(RealFileSystem(), installed.string());
  ASSERT_TRUE(refs) << refs.message();
  const std::vector<std::string> table = TableOf(game_ / "Dialog.tlk");
  ASSERT_EQ(table.size(), 9u);
  EXPECT_EQ(table[static_cast<size_t>((*refs)[kNameIdentified])], "Gift of Wine");
  EXPECT_EQ(table[static_cast<size_t>((*refs)[kDescIdentified])], "A gift that says thanks.");
}

// Language > All Languages... in an Enhanced Edition: a row a language, by its own name, against
// the item's texts; Enter on a row makes it the language in use and the table follows.
TEST_F(FaceTest, AllLanguagesListsEveryLanguageAndEnterSwitches) {
  std::filesystem::remove(game_ / "Dialog.tlk");
  WriteFile(game_ / "chitin.key", "x");
  for (const char* locale : {"en_US", "fr_FR"}) {
    std::filesystem::create_directories(game_ / "lang" / locale);
  }
  WriteFile(game_ / "lang" / "en_US" / "dialog.tlk", MakeDialogue({"", "Ring", "Red"}));
  WriteFile(game_ / "lang" / "fr_FR" / "dialog.tlk", MakeDialogue({"", "Anneau", "Rouge"}));
  WriteFile(game_ / "Override" / "VNTEST.ITM", MakeItem({1, 2, -1, -1}));
  auto window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
  HMENU languages = GetSubMenu(GetMenu(window->hwnd()), 2);
  EXPECT_EQ(GetMenuState(languages, IDM_ALL_LANGUAGES, MF_BYCOMMAND) & MF_GRAYED, 0u);

  const std::wstring french = L"Fran\u00e7ais (fr_FR)";
  auto rows = [](HWND list) {
    std::vector<std::wstring> out;
    const int count = ListView_GetItemCount(list);
    for (int r = 0; r < count; ++r) {
      std::wstring line;
      for (int k = 0; k < 3; ++k) {
        wchar_t cell[256] = {};
        ListView_GetItemText(list, r, k, cell, 256);
        line += (k ? L" | " : L"") + std::wstring(cell);
      }
      out.push_back(line);
    }
    return out;
  };
  std::vector<std::wstring> before, after, title;
  Dialog::SetShownHook([&](Dialog& dialog) {
    title.push_back(WindowText(dialog.hwnd()));
    HWND list = dialog.Item(kAllLanguagesList);
    EXPECT_EQ(GetFocus(), list);
    before = rows(list);
    ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Press(*window, VK_RETURN);
    after = rows(list);  // the window stays for the next language, and follows the switch
    Press(*window, VK_ESCAPE);
  });
  PostMessageW(window->hwnd(), WM_COMMAND, IDM_ALL_LANGUAGES, 0);
  Pump(*window);
  EXPECT_EQ(title, std::vector<std::wstring>{L"All Languages - VNTEST.ITM"});
  EXPECT_EQ(before, (std::vector<std::wstring>{L"English (en_US) - in use | Ring  [Own text] | "
                                                L"Red  [Own text]",
                                                french + L" | Anneau  [Own text] | Rouge  [Own "
                                                         L"text]"}));
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].rfind(french + L" - in use |", 0), 0u);
  EXPECT_EQ(window->editor().game().layout.locale, "fr_FR");
  EXPECT_EQ(WindowTextUtf8(window->box(kNameUnidentified)), "Anneau");
}

// View > Game View: a panel beside the boxes that shows the box with the caret as the game
// would, following the caret, each keystroke and the gender chosen in the view; whether it is
// shown is remembered for the next start.
TEST_F(FaceTest, GameViewFollowsTheCaretTheKeysAndTheGenderAndIsRemembered) {
  WriteFile(game_ / "Dialog.tlk", MakeDialogue({"", "Sword", "Sword +1",
                                                "Made for <CHARNAME>.", "A fine sword."}));
  auto window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
  GameViewPanel& view = window->game_view();
  HMENU menu = GetMenu(window->hwnd());
  EXPECT_FALSE(view.shown());
  RECT before{};
  GetClientRect(window->hwnd(), &before);

  // The View menu stands after Language; its Game View shows the panel, checked.
  wchar_t caption[32] = {};
  GetMenuStringW(menu, 3, caption, 32, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(caption), L"&View");
  PostMessageW(window->hwnd(), WM_COMMAND, IDM_GAME_VIEW, 0);
  Pump(*window);
  ASSERT_TRUE(view.shown());
  EXPECT_TRUE(IsWindowVisible(view.Item(kGameViewText)));
  EXPECT_EQ(GetMenuState(menu, IDM_GAME_VIEW, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_TRUE(settings_.game_view_shown);
  // The window grew by the view, and no box lies under it.
  RECT after{};
  GetClientRect(window->hwnd(), &after);
  EXPECT_GT(after.right, before.right);
  RECT panel{}, box{};
  GetWindowRect(view.hwnd(), &panel);
  GetWindowRect(window->box(kNameIdentified), &box);
  EXPECT_LE(box.right, panel.left);
  EXPECT_EQ(view.Lines(), std::vector<std::wstring>{L"Sword"});
  EXPECT_EQ(GetFocus(), window->box(kNameUnidentified));

  // The caret moves to the description: its tokens become the sample character's words.
  Press(*window, VK_TAB);
  EXPECT_EQ(view.Lines(), std::vector<std::wstring>{L"Made for Aerin."});
  // Each keystroke is shown; a token the game does not know stays as typed.
  Retype(*window, L"<PRO_HESHE> found <FOO>\rLater");
  EXPECT_EQ(view.Lines(), (std::vector<std::wstring>{L"he found <FOO>", L"Later"}));
  Type(*window, L"!");
  EXPECT_EQ(view.Lines(), (std::vector<std::wstring>{L"he found <FOO>", L"Later!"}));

  // Gender, by its access key and the arrow key: a woman is "she"; the box keeps its place as
  // the one shown, and the tool tip says for whom the tokens are shown.
  PressAlt(*window, L'g');
  ASSERT_EQ(GetFocus(), view.Item(kGameViewGender));
  Press(*window, VK_DOWN);
  EXPECT_EQ(view.Lines(), (std::vector<std::wstring>{L"she found <FOO>", L"Later!"}));
  NMTTDISPINFOW tip{};
  tip.hdr.idFrom = reinterpret_cast<UINT_PTR>(view.Item(kGameViewText));
  tip.hdr.code = TTN_GETDISPINFOW;
  tip.uFlags = TTF_IDISHWND;
  SendMessageW(view.hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
  ASSERT_NE(tip.lpszText, nullptr);
  const std::string says = ToUtf8(tip.lpszText);
  EXPECT_NE(says.find("female"), std::string::npos) << says;

  // The next start shows the view again; hidden, it is remembered hidden.
  window.reset();
  window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
  EXPECT_TRUE(window->game_view().shown());
  EXPECT_EQ(window->game_view().Lines(), std::vector<std::wstring>{L"Sword"});
  PostMessageW(window->hwnd(), WM_COMMAND, IDM_GAME_VIEW, 0);
  Pump(*window);
  EXPECT_FALSE(window->game_view().shown());
  EXPECT_FALSE(settings_.game_view_shown);
  EXPECT_EQ(GetMenuState(GetMenu(window->hwnd()), IDM_GAME_VIEW, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

// A box standing for a missing text says why in its tool tip; a box with a text has none.
TEST_F(FaceTest, AMissingTextsBoxSaysWhyInItsToolTip) {
  WriteFile(game_ / "Override" / "VNTEST.ITM", MakeItem({1, 2, 3, 99}));
  auto window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
  auto tip = [&](int slot) {
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(window->box(slot));
    info.hdr.code = TTN_GETDISPINFOW;
    info.uFlags = TTF_IDISHWND;
    SendMessageW(window->hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    return info.lpszText ? ToUtf8(info.lpszText) : std::string();
  };
  const std::string missing = tip(kDescIdentified);
  EXPECT_NE(missing.find("strref 99 lies past the end of Dialog.tlk"), std::string::npos)
      << missing;
  EXPECT_EQ(tip(kNameUnidentified), "");
}

// What is wrong with the layout of `dialog` as it opened: a control that reaches out of its client
// area, or two that overlap, each named by its class and text.
std::vector<std::string> LayoutProblems(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  struct Placed {
    std::string name;
    RECT at;
  };
  std::vector<Placed> placed;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!(GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    if (r.right <= r.left || r.bottom <= r.top) continue;
    wchar_t kind[64] = {};
    GetClassNameW(c, kind, 64);
    placed.push_back({ToUtf8(kind) + " \"" + WindowTextUtf8(c) + "\"", r});
  }
  std::vector<std::string> problems;
  const std::string caption = WindowTextUtf8(dialog);
  for (size_t i = 0; i < placed.size(); ++i) {
    const RECT& r = placed[i].at;
    if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom) {
      problems.push_back(caption + ": " + placed[i].name + " leaves the dialog");
    }
    for (size_t j = i + 1; j < placed.size(); ++j) {
      RECT both{};
      if (IntersectRect(&both, &r, &placed[j].at)) {
        problems.push_back(caption + ": " + placed[i].name + " overlaps " + placed[j].name);
      }
    }
  }
  return problems;
}

// Every dialog, at 100%, 150% and 200%: its controls, measured from the message font at that
// scale, lie inside it and clear of each other. (Some ten seconds: three windows, each opening
// nine dialogs under Wine.)
TEST_F(FaceTest, EveryDialogKeepsItsControlsApartAndInsideAtEachScale) {
  WriteFile(game_ / "chitin.key", testing::MakeResourceKey({}, {}));
  const UINT commands[] = {IDM_OPEN,        IDM_OPEN_GAME_ITEM, IDM_IMPORT,   IDM_EXPORT,
                           IDM_EXPORT_MOD,  IDM_GAME_FOLDER,    IDM_FINDINGS, IDM_HISTORY,
                           IDM_ABOUT};
  std::vector<std::string> problems;
  for (UINT dpi : {96u, 144u, 192u}) {
    SCOPED_TRACE(dpi);
    SetDpiForTests(dpi);
    auto window = Start({ItemPath()});
    ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
    for (UINT command : commands) {
      int shown = 0;
      Dialog::SetShownHook([&](Dialog& dialog) {
        ++shown;
        for (const std::string& p : LayoutProblems(dialog.hwnd())) {
          problems.push_back(std::to_string(dpi * 100 / 96) + "%: " + p);
        }
        PostMessageW(dialog.hwnd(), WM_COMMAND, IDCANCEL, 0);
      });
      PostMessageW(window->hwnd(), WM_COMMAND, command, 0);
      Pump(*window);
      EXPECT_EQ(shown, 1) << "command " << command << " showed no dialog";
    }
    Dialog::SetShownHook(nullptr);
  }
  SetDpiForTests(0);
  EXPECT_EQ(problems, std::vector<std::string>{});
}

// Export as Mod by the Windows face: a second item ticked in the list, the mod named and its
// author typed; Enter writes one mod of both, and the author is remembered.
TEST_F(FaceTest, ExportAsModOfTwoItemsTicked) {
  WriteFile(game_ / "chitin.key", testing::MakeResourceKey({}, {}));
  WriteFile(game_ / "Override" / "VNOTHER.ITM", MakeItem({2, 1, 4, 3}));
  TempFolder out;
  auto window = Start({ItemPath()});
  ASSERT_TRUE(PumpUntil(*window, [&] { return window->editor().item_open(); }));
  std::vector<std::wstring> rows;
  Dialog::SetShownHook([&](Dialog& dialog) {
    HWND list = dialog.Item(kModItems);
    const int count = ListView_GetItemCount(list);
    int other = -1;
    for (int r = 0; r < count; ++r) {
      wchar_t item[64] = {};
      ListView_GetItemText(list, r, 0, item, 64);
      rows.push_back(std::wstring(item) + (ListView_GetCheckState(list, r) ? L" ticked" : L""));
      if (std::wstring(item) == L"VNOTHER") other = r;
    }
    ASSERT_GE(other, 0);
    ListView_SetCheckState(list, other, TRUE);
    SetWindowTextW(dialog.Item(kModFolder), out.path().wstring().c_str());
    SetWindowTextW(dialog.Item(kModName), L"pair");
    SetWindowTextW(dialog.Item(kModAuthor), L"Imoen");
    Pump(*window);
    SetFocus(dialog.Item(kModName));
    Press(*window, VK_RETURN);
  });
  prompts_.Script(Answer::kYes);  // Export Anyway, should the checks find anything
  PostMessageW(window->hwnd(), WM_COMMAND, IDM_EXPORT_MOD, 0);
  Pump(*window);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], L"VNTEST ticked");  // the open item first, ticked
  const std::string script = ReadFile(out / "pair" / "pair.tp2");
  EXPECT_NE(script.find("VNTEST.ITM"), std::string::npos) << script;
  EXPECT_NE(script.find("VNOTHER.ITM"), std::string::npos) << script;
  EXPECT_NE(script.find("AUTHOR ~Imoen~"), std::string::npos) << script;
  EXPECT_EQ(settings_.mod_author, "Imoen");
}

}  // namespace
}  // namespace varnelle::win32

// Without a display Wine can make no window: the tests say they were skipped (77) rather than
// fail, so that a build without Xvfb still runs the rest.
int wmain(int argc, wchar_t** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!probe) {
    std::fprintf(stderr, "win32_face_tests: no display to make windows on; skipped\n");
    return 77;
  }
  DestroyWindow(probe);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                                    ICC_LISTVIEW_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  return RUN_ALL_TESTS();
}
