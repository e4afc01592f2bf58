#include "win32/mod_export_dialog.h"

#include <commctrl.h>
#include <shlobj.h>

#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

constexpr int kItemLabel = 810;
constexpr int kContents = 811;
constexpr int kFolderLabel = 812;
constexpr int kNameLabel = 813;

}  // namespace

ModExportDialog::ModExportDialog(ModStart start, std::function<bool(const ModForm&)> export_to)
    : Dialog(L"Export as Mod", 280, 98, false),
      start_(std::move(start)),
      export_to_(std::move(export_to)) {}

void ModExportDialog::CreateControls() {
  AddLabel(hwnd(), L"Item:", kItemLabel);
  AddLabel(hwnd(), ToWide(start_.contents), kContents);
  AddLabel(hwnd(), L"&Folder:", kFolderLabel);
  AddControl(hwnd(), WC_EDITW, ToWide(start_.folder), ES_AUTOHSCROLL | WS_TABSTOP, kModFolder,
             WS_EX_CLIENTEDGE);
  AddButton(hwnd(), L"&Browse...", kModBrowse);
  AddLabel(hwnd(), L"Mod &name:", kNameLabel);
  HWND name = AddControl(hwnd(), WC_EDITW, ToWide(start_.mod_name),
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

ModForm ModExportDialog::Form() const {
  return {WindowTextUtf8(Item(kModFolder)), WindowTextUtf8(Item(kModName))};
}

void ModExportDialog::Check() {
  const ModFormCheck check = CheckModForm(Form());
  SetWindowTextUtf8(Item(kModNameProblem), check.problem);
  EnableWindow(Item(IDOK), check.export_enabled);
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
      if (IsWindowEnabled(Item(IDOK)) && export_to_(Form())) End(IDOK);
      return true;
    default:
      return false;
  }
}

}  // namespace varnelle::win32
