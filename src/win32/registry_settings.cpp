#include "win32/registry_settings.h"

#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

// A folder as a settings group of its own, whatever characters its path holds.
std::wstring GameGroup(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  static const char kDigits[] = "0123456789abcdef";
  std::wstring hex;
  for (unsigned char c : path) {
    hex += static_cast<wchar_t>(kDigits[c >> 4]);
    hex += static_cast<wchar_t>(kDigits[c & 15]);
  }
  return L"games\\" + hex;
}

}  // namespace

RegistrySettings::RegistrySettings(std::wstring key) : key_(std::move(key)) {}

std::string RegistrySettings::Read(const std::wstring& group, const wchar_t* name) const {
  const std::wstring key = key_ + L"\\" + group;
  DWORD type = 0;
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      size < sizeof(wchar_t)) {
    return {};
  }
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, &type, value.data(),
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  return ToUtf8(value);
}

void RegistrySettings::Write(const std::wstring& group, const wchar_t* name,
                             const std::string& value) {
  const std::wstring key = key_ + L"\\" + group;
  const std::wstring wide = ToWide(value);
  // Settings that cannot be kept are not worth a message: the next run asks again.
  RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, wide.c_str(),
                  static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

std::optional<std::string> RegistrySettings::RememberedGameFolder() const {
  std::string folder = Read(L"game", L"folder");
  if (folder.empty()) return std::nullopt;
  return folder;
}

GameSelection RegistrySettings::ChoicesFor(const std::string& folder) const {
  GameSelection selection;
  selection.folder = folder;
  selection.locale = Read(GameGroup(folder), L"language");
  selection.encoding = Read(GameGroup(folder), L"encoding");
  return selection;
}

void RegistrySettings::Remember(const GameSelection& selection) {
  Write(L"game", L"folder", selection.folder);
  Write(GameGroup(selection.folder), L"language", selection.locale);
  Write(GameGroup(selection.folder), L"encoding", selection.encoding);
}

std::string RegistrySettings::UserName() const {
  std::string name = Read(L"user", L"name");
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  return name;
}

std::optional<std::string> RegistrySettings::ExportFolder() const {
  std::string folder = Read(L"exports", L"folder");
  if (folder.empty()) folder = Read(L"mods", L"folder");
  if (folder.empty()) return std::nullopt;
  return folder;
}

void RegistrySettings::RememberExportFolder(const std::string& folder) {
  Write(L"exports", L"folder", folder);
}

std::optional<std::string> RegistrySettings::ModAuthor() const {
  std::string author = Read(L"mods", L"author");
  if (author.empty()) return std::nullopt;
  return author;
}

void RegistrySettings::RememberModAuthor(const std::string& author) {
  Write(L"mods", L"author", author);
}

bool RegistrySettings::GameViewShown() const { return Read(L"view", L"game") == "1"; }

void RegistrySettings::RememberGameViewShown(bool shown) {
  Write(L"view", L"game", shown ? "1" : "0");
}

}  // namespace varnelle::win32
