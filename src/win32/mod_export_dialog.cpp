#include "win32/mod_export_dialog.h"

#include <commctrl.h>
#include <shlobj.h>

#include "packages/mod_files.h"
#include "win32/controls.h"
#include "win32/message_boxes.h"

namespace varnelle::win32 {
namespace {

constexpr int kItemLabel = 810;
constexpr int kContents = 811;
constexpr int kFolderLabel = 812;
constexpr int kNameLabel = 813;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(text.begin());
  return text;
}

}  // namespace

ModExportDialog::ModExportDialog(FileSystem& fs, ModToWrite mod, std::string start_folder)
    : Dialog(L"Export as Mod", 280, 98, false),
      fs_(fs),
      mod_(std::move(mod)),
      start_folder_(std::move(start_folder)) {}

void ModExportDialog::CreateControls() {
  AddLabel(hwnd(), L"Item:", kItemLabel);
  AddLabel(hwnd(), ToWide(ModContentsSentence(mod_)), kContents);
  AddLabel(hwnd(), L"&Folder:", kFolderLabel);
  AddControl(hwnd(), WC_EDITW, ToWide(start_folder_), ES_AUTOHSCROLL | WS_TABSTOP, kModFolder,
             WS_EX_CLIENTEDGE);
  AddButton(hwnd(), L"&Browse...", kModBrowse);
  AddLabel(hwnd(), L"Mod &name:", kNameLabel);
  HWND name = AddControl(hwnd(), WC_EDITW, ToWide(DefaultModName(mod_.item_name)),
                         ES_AUTOHSCROLL | WS_TABSTOP, kModName, WS_EX_CLIENTEDGE);
  AddLabel(hwnd(), L"", kModNameProblem);
  AddButton(hwnd(), L"&Export", IDOK, true);
  AddButton(hwnd(), L"Cancel", IDCANCEL);
  Check();
  SetFocus(name);
  SendMessageW(name, EM_SETSEL, 0, -1);
}

void ModExportDialog::Layout(int width, int height) {
  const int field = 60;
  look().Place(Item(kItemLabel), 5, 7, field - 5, 9);
  look().Place(Item(kContents), field, 7, width - field - 5, 9);
  look().Place(Item(kFolderLabel), 5, 23, field - 5, 9);
  look().Place(Item(kModFolder), field, 21, width - field - 65, 12);
  look().Place(Item(kModBrowse), width - 58, 20, 53, 14);
  look().Place(Item(kNameLabel), 5, 41, field - 5, 9);
  look().Place(Item(kModName), field, 39, width - field - 5, 12);
  look().Place(Item(kModNameProblem), field, 54, width - field - 5, 18);
  look().Place(Item(IDOK), width - 115, height - 19, 53, 14);
  look().Place(Item(IDCANCEL), width - 58, height - 19, 53, 14);
}

void ModExportDialog::Check() {
  const Status name = CheckModName(WindowTextUtf8(Item(kModName)));
  SetWindowTextUtf8(Item(kModNameProblem), name.ok() ? std::string() : name.message());
  EnableWindow(Item(IDOK),
               ModChoicesComplete(WindowTextUtf8(Item(kModName)), WindowTextUtf8(Item(kModFolder))));
}

void ModExportDialog::Browse() {
  BROWSEINFOW info{};
  info.hwndOwner = hwnd();
  info.lpszTitle = L"Folder for the mod";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return;
  wchar_t path[MAX_PATH * 4] = {};
  if (SHGetPathFromIDListEx(chosen, path, MAX_PATH * 4, GPFIDL_DEFAULT)) {
    SetWindowTextW(Item(kModFolder), path);
  }
  CoTaskMemFree(chosen);
}

void ModExportDialog::Export() {
  if (!IsWindowEnabled(Item(IDOK))) return;
  ModToWrite mod = mod_;
  mod.folder = Trimmed(WindowTextUtf8(Item(kModFolder)));
  mod.mod_name = WindowTextUtf8(Item(kModName));
  // A mod folder already there is replaced only when the user says so; on No the dialog stays,
  // to pick another folder or name.
  if (fs_.Exists(ModFolderPath(mod))) {
    if (!FacePrompts().AskYesNo("Export as Mod", ReplaceQuestion(mod.mod_name, mod.folder),
                                Answer::kNo)) {
      return;
    }
    mod.replace = true;
  }
  auto written = ExportMod(fs_, mod);
  if (!written) {
    ShowError(written.message());
    return;
  }
  written_ = std::move(*written);
  chosen_folder_ = mod.folder;
  End(IDOK);
}

bool ModExportDialog::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kModFolder:
    case kModName:
      if (code == EN_CHANGE) Check();
      return true;
    case kModBrowse:
      Browse();
      return true;
    case IDOK:
      Export();
      return true;
    default:
      return false;
  }
}

}  // namespace varnelle::win32
