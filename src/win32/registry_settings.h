// What the Windows face remembers between runs, in the registry under
// HKEY_CURRENT_USER\Software\Varnelle\Varnelle: where Windows programs keep a user's settings,
// where Qt's settings of the same names would live, and what the uninstaller removes with one key.
//   game\folder                  the game folder chosen last
//   games\<hex of the folder>\   language, encoding: what was chosen for that game
//   user\name                    the user's name, which mods name as their author (set by hand)
//   mods\folder                  the folder a mod was exported to last
#pragma once

#include <windows.h>

#include <string>

#include "editor/editor.h"

namespace varnelle::win32 {

class RegistrySettings final : public EditorSettings {
 public:
  // The settings under HKEY_CURRENT_USER\`key` ("Software\Varnelle\Varnelle"); tests give
  // their own key.
  explicit RegistrySettings(std::wstring key = L"Software\\Varnelle\\Varnelle");

  std::optional<std::string> RememberedGameFolder() const override;
  GameSelection ChoicesFor(const std::string& folder) const override;
  void Remember(const GameSelection& selection) override;
  std::string UserName() const override;

  // The folder a mod was exported to last; nullopt when none was. The face's own memory.
  std::optional<std::string> ModFolder() const;
  void RememberModFolder(const std::string& folder);

 private:
  std::string Read(const std::wstring& group, const wchar_t* name) const;
  void Write(const std::wstring& group, const wchar_t* name, const std::string& value);

  std::wstring key_;
};

}  // namespace varnelle::win32
