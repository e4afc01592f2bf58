#include "win32/pickers.h"

#include <commctrl.h>

#include "platform/file_toolkit.h"
#include "platform/folder_files.h"
#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

// The absolute, cleaned form of `path` with backslashes; a bare drive ("D:") is its root.
std::string Cleaned(const std::string& path) {
  std::wstring wide = ToWide(path);
  if (wide.size() == 2 && wide[1] == L':') wide += L'\\';
  wchar_t full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(wide.c_str(), MAX_PATH * 4, full, nullptr);
  std::wstring cleaned = n > 0 && n < MAX_PATH * 4 ? std::wstring(full, n) : wide;
  for (wchar_t& c : cleaned) {
    if (c == L'/') c = L'\\';
  }
  // No final separator but on a root ("C:\", "\\server\share\").
  while (cleaned.size() > 3 && cleaned.back() == L'\\') cleaned.pop_back();
  return ToUtf8(cleaned);
}

bool IsRoot(const std::string& path) {
  return path.size() == 3 && path[1] == ':' && path[2] == '\\';
}

std::string ParentOf(const std::string& path) {
  if (IsRoot(path)) return path;
  const size_t slash = path.find_last_of('\\');
  if (slash == std::string::npos) return path;
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, slash);
}

std::string Child(const std::string& folder, const std::string& name) {
  return folder.back() == '\\' ? folder + name : folder + '\\' + name;
}

std::string ShownName(const std::string& folder) {
  if (IsRoot(folder)) return folder;
  return folder.substr(folder.find_last_of('\\') + 1);
}

std::wstring WorkingDirectory() {
  wchar_t here[MAX_PATH * 4];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH * 4, here);
  return n > 0 && n < MAX_PATH * 4 ? std::wstring(here, n) : std::wstring(L".");
}

}  // namespace

HWND FolderPicker::CreateDriveBox(HWND dialog, int id) {
  drive_box_ = AddControl(dialog, WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, id);
  drives_ = ListDrives(fs_);
  for (const Drive& d : drives_) {
    std::string shown = d.mount_point;
    if (IsRoot(shown)) shown.pop_back();
    if (!d.label.empty()) shown += "  [" + d.label + "]";
    SendMessageW(drive_box_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(shown).c_str()));
  }
  return drive_box_;
}

HWND FolderPicker::CreateFolderList(HWND dialog, int id) {
  folder_list_ = AddControl(dialog, WC_LISTBOXW, L"",
                            LBS_NOTIFY | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                                WS_TABSTOP,
                            id, WS_EX_CLIENTEDGE);
  return folder_list_;
}

void FolderPicker::SelectDriveOf(const std::string& folder) {
  const int drive = DriveHolding(drives_, folder);
  if (drive >= 0) SendMessageW(drive_box_, CB_SETCURSEL, static_cast<WPARAM>(drive), 0);
}

void FolderPicker::Start(const std::string& folder) {
  std::string start = folder;
  if (start.empty() || !fs_.IsFolder(start)) start = ToUtf8(WorkingDirectory());
  start = Cleaned(start);
  if (MoveTo(start) != Move::kMoved && path_.empty()) (void)MoveTo(Cleaned(ToUtf8(WorkingDirectory())));
  SelectDriveOf(path_);
}

FolderPicker::Move FolderPicker::MoveTo(const std::string& folder) {
  const std::string cleaned = Cleaned(folder);
  if (!fs_.IsFolder(cleaned)) {
    // A drive with no medium, or a network drive that is not there, is no folder either.
    const std::wstring root = ToWide(cleaned.substr(0, 3));
    const bool drive_missing =
        cleaned.size() >= 2 && cleaned[1] == ':' &&
        GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) == 0;
    return drive_missing ? Move::kDeviceUnavailable : Move::kFailed;
  }
  auto subfolders = ListSubfolders(fs_, cleaned);
  if (!subfolders) return Move::kDeviceUnavailable;
  path_ = cleaned;
  Fill(*subfolders);
  return Move::kMoved;
}

void FolderPicker::Fill(const std::vector<std::string>& subfolders) {
  SendMessageW(folder_list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(folder_list_, LB_RESETCONTENT, 0, 0);
  entries_.clear();
  // The folders from the root down to the current one, each further in, then its subfolders.
  std::vector<std::string> chain;
  for (std::string f = path_;; f = ParentOf(f)) {
    chain.insert(chain.begin(), f);
    if (ParentOf(f) == f) break;
  }
  size_t depth = 0;
  for (const std::string& f : chain) {
    entries_.push_back(f);
    const std::wstring line = std::wstring(depth * 2, L' ') + ToWide(ShownName(f));
    SendMessageW(folder_list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    ++depth;
  }
  const int current = static_cast<int>(entries_.size()) - 1;
  for (const std::string& name : subfolders) {
    entries_.push_back(Child(path_, name));
    const std::wstring line = std::wstring(depth * 2, L' ') + ToWide(name);
    SendMessageW(folder_list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  SendMessageW(folder_list_, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
  SendMessageW(folder_list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(folder_list_, nullptr, TRUE);
}

bool FolderPicker::OnDriveBox(int code) {
  if (code != CBN_SELCHANGE) return false;
  const LRESULT index = SendMessageW(drive_box_, CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return false;
  // Whatever the outcome, the drive box goes on showing the drive the user picked.
  switch (MoveTo(drives_[static_cast<size_t>(index)].mount_point)) {
    case Move::kMoved:
      return true;
    case Move::kDeviceUnavailable:
      prompts_.ShowError("Device Unavailable");
      return false;
    case Move::kFailed:
      return false;
  }
  return false;
}

std::string FolderPicker::chosen() const {
  const LRESULT index = SendMessageW(folder_list_, LB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return path_;
  return entries_[static_cast<size_t>(index)];
}

bool FolderPicker::OpenSelected() {
  const LRESULT index = SendMessageW(folder_list_, LB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return false;
  const std::string target = entries_[static_cast<size_t>(index)];
  if (target == path_) return false;
  // A folder gone since it was listed: the list is read again where it is.
  if (MoveTo(target) != Move::kMoved) {
    (void)MoveTo(path_);
    return true;
  }
  return true;
}

bool FolderPicker::OnFolderList(int code) {
  return code == LBN_DBLCLK && OpenSelected();
}

INT_PTR FolderPicker::OnFolderKey(int key) {
  if (key == VK_BACK) {
    if (ParentOf(path_) != path_) (void)MoveTo(ParentOf(path_));
    return -2;
  }
  return -1;
}

bool FolderPicker::OnDialogMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result,
                                   bool& moved) {
  if (message != WM_VKEYTOITEM || reinterpret_cast<HWND>(lparam) != folder_list()) return false;
  const std::string before = path_;
  result = OnFolderKey(LOWORD(wparam));
  moved = path_ != before;
  return true;
}

std::vector<std::string> FillNameList(FileSystem& fs, HWND list, const std::string& folder,
                                      const std::string& extension, const std::string& empty_text) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> names;
  auto files = ListFiles(fs, folder);
  for (const std::string& entry :
       NameListEntries(files ? *files : std::vector<std::string>{}, extension, empty_text)) {
    if (HasExtension(entry, extension)) names.push_back(entry);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(entry).c_str()));
  }
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  return names;
}

}  // namespace varnelle::win32
