/*
 * Runs the Game Folder dialog, where a game is chosen either by moving the FolderPicker's list and
 * drive box or by selecting a game found on this machine. chosen_game_ says which of the two
 * counts: GameChosen sets it and moves the picker there, while a move of the picker itself clears
 * it through FolderChanged. Each change calls FillChoices, which asks start_.choices for the
 * language and encoding entries of the chosen folder and keeps their values in locales_ and
 * encodings_ beside the captions. Use maps both selections back to values and hands them with the
 * folder to use_, ending the dialog only when that succeeds.
 */
#include "win32/game_folder_dialog.h"

#include <commctrl.h>

#include "editor/game_choices.h"
#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

// Kept apart from the GameFolderControl ids 401 to 405, so that Item finds each control by its own
// id.
constexpr int kCurrentLabel = 410;
constexpr int kFolderLabel = 411;
constexpr int kDriveLabel = 412;
constexpr int kFoundLabel = 413;
constexpr int kLanguageLabel = 414;
constexpr int kEncodingLabel = 415;

void AddComboEntry(HWND box, const std::string& text) {
  // The boxes have no CBS_SORT, so each entry is appended and entry i is the caption of values[i]
  // in FillChoices.
  SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

}  // namespace

GameFolderDialog::GameFolderDialog(FileSystem& fs, Prompts& prompts, GameFolderStart start,
                                   std::function<bool(const GameSelection&)> use)
    : Dialog(L"Game Folder", 290, 290, true),
      start_(std::move(start)),
      use_(std::move(use)),
      picker_(fs, prompts) {}

void GameFolderDialog::CreateControls() {
  // Names the game in use when the dialog opens; it is not updated while the user chooses.
  AddLabel(hwnd(), ToWide(GameInUseSentence(start_.in_use)), kCurrentLabel);
  AddLabel(hwnd(), L"&Folder:", kFolderLabel);
  HWND folders = picker_.CreateFolderList(hwnd(), kGameFolderList);
  AddLabel(hwnd(), L"&Drive:", kDriveLabel);
  picker_.CreateDriveBox(hwnd(), kGameDriveBox);
  AddLabel(hwnd(), L"&Games found on this machine:", kFoundLabel);
  HWND games = AddControl(hwnd(), WC_LISTBOXW, L"",
                          LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, kGamesFound,
                          WS_EX_CLIENTEDGE);
  for (const FoundGame& game : start_.found) {
    SendMessageW(games, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(ToWide(FoundGameLine(game)).c_str()));
  }
  // With no game found the list holds only kNoGameFound, which GameChosen ignores because its
  // index 0 is not below found.size(), 0.
  if (start_.found.empty()) {
    SendMessageW(games, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(kNoGameFound).c_str()));
  }
  AddLabel(hwnd(), L"&Language:", kLanguageLabel);
  AddControl(hwnd(), WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kLanguageBox);
  AddLabel(hwnd(), L"&Text encoding:", kEncodingLabel);
  AddControl(hwnd(), WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kEncodingBox);
  AddButton(hwnd(), L"&Use This Game", IDOK, true);
  AddButton(hwnd(), L"&Cancel", IDCANCEL);
  // The picker starts at the game in use; FolderChanged then fills the two boxes for it.
  picker_.Start(start_.in_use);
  FolderChanged();
  SetFocus(folders);
}

void GameFolderDialog::Layout(int width, int height) {
  const int full = width - 10;
  // Room below the lists for three rows of boxes and the buttons under them.
  const int lists = height - 120;
  look().Place(Item(kCurrentLabel), 5, 5, full, 9);
  look().Place(Item(kFolderLabel), 5, 18, full, 9);
  // Traced at the starting 290 by 290: lists 170, the folder list 102 tall from 28, the drive row
  // at 134, the found list 68 tall from 161, language at 234, encoding at 251, buttons at 271.
  look().Place(Item(kGameFolderList), 5, 28, full, lists * 3 / 5);
  int y = 28 + lists * 3 / 5 + 4;
  look().Place(Item(kDriveLabel), 5, y + 2, 60, 9);
  // The combo heights include the dropped-down list.
  look().Place(Item(kGameDriveBox), 70, y, full - 65, 120);
  y += 17;
  look().Place(Item(kFoundLabel), 5, y, full, 9);
  look().Place(Item(kGamesFound), 5, y + 10, full, lists * 2 / 5);
  y += 10 + lists * 2 / 5 + 5;
  look().Place(Item(kLanguageLabel), 5, y + 2, 60, 9);
  look().Place(Item(kLanguageBox), 70, y, full - 65, 120);
  y += 17;
  look().Place(Item(kEncodingLabel), 5, y + 2, 60, 9);
  look().Place(Item(kEncodingBox), 70, y, full - 65, 160);
  look().Place(Item(IDOK), width - 140, height - 19, 77, 14);
  look().Place(Item(IDCANCEL), width - 58, height - 19, 53, 14);
}

void GameFolderDialog::FolderChanged() {
  // Cleared first, so ChosenFolder falls back to the folder list's path.
  chosen_game_.clear();
  FillChoices();
}

std::string GameFolderDialog::ChosenFolder() const {
  return chosen_game_.empty() ? picker_.path() : chosen_game_;
}

void GameFolderDialog::FillChoices() {
  const std::string folder = ChosenFolder();
  // start_.choices decides the entries, which of them is selected and whether each box can be
  // used.
  const GameFolderChoices choices = start_.choices(folder);
  auto fill = [](HWND box, const std::vector<GameFolderChoices::Entry>& entries, size_t chosen,
                 std::vector<std::string>& values) {
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    values.clear();
    for (const auto& entry : entries) {
      AddComboEntry(box, entry.caption);
      values.push_back(entry.value);
    }
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  };
  fill(Item(kLanguageBox), choices.languages, choices.language, locales_);
  EnableWindow(Item(kLanguageBox), choices.languages_enabled ? TRUE : FALSE);
  fill(Item(kEncodingBox), choices.encodings, choices.encoding, encodings_);
  EnableWindow(Item(kEncodingBox), choices.encodings_enabled ? TRUE : FALSE);
}

void GameFolderDialog::GameChosen() {
  const LRESULT index = SendMessageW(Item(kGamesFound), LB_GETCURSEL, 0, 0);
  // Rejects no selection (-1) and the kNoGameFound row.
  if (index < 0 || static_cast<size_t>(index) >= start_.found.size()) return;
  const std::string& folder = start_.found[static_cast<size_t>(index)].folder;
  (void)picker_.MoveTo(folder);
  // Set whatever MoveTo returns, so the game's folder is the one chosen even when the folder list
  // could not move there.
  chosen_game_ = folder;
  FillChoices();
}

void GameFolderDialog::Use() {
  // An index outside values, as with no selection, gives "".
  auto pick = [](HWND box, const std::vector<std::string>& values) {
    const LRESULT index = SendMessageW(box, CB_GETCURSEL, 0, 0);
    return index >= 0 && static_cast<size_t>(index) < values.size()
               ? values[static_cast<size_t>(index)]
               : std::string();
  };
  // A false from use_ leaves the dialog open for another choice.
  if (use_({ChosenFolder(), pick(Item(kLanguageBox), locales_),
            pick(Item(kEncodingBox), encodings_)})) {
    End(IDOK);
  }
}

bool GameFolderDialog::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kGameDriveBox:
      if (picker_.OnDriveBox(code)) FolderChanged();
      return true;
    case kGameFolderList:
      if (picker_.OnFolderList(code)) FolderChanged();
      return true;
    case kGamesFound:
      // The folder list follows the game selected, by a click or the arrow keys.
      if (code == LBN_SELCHANGE) GameChosen();
      // The first click of a double click has already selected the game, so Use reads its folder.
      if (code == LBN_DBLCLK) Use();
      return true;
    case IDOK:
      // Enter in the folder list opens the selected folder; when nothing opens it falls through to
      // Use.
      if (GetFocus() == picker_.folder_list() && picker_.OpenSelected()) {
        FolderChanged();
        return true;
      }
      Use();
      return true;
    default:
      return false;
  }
}

bool GameFolderDialog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) {
  bool moved = false;
  // The picker sees each message first; an unhandled one goes back to Dialog through the false
  // result.
  if (!picker_.OnDialogMessage(message, wparam, lparam, result, moved)) return false;
  if (moved) FolderChanged();
  return true;
}

}  // namespace varnelle::win32
