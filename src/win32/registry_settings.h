// What the Windows face remembers between runs, in the registry under
// HKEY_CURRENT_USER\Software\Varnelle\Varnelle: where Windows programs keep a user's settings,
// where Qt's settings of the same names would live, and what the uninstaller removes with one key.
//   game\folder                  the game folder chosen last
//   games\<hex of the folder>\   language, encoding: what was chosen for that game
//   user\name                    the user's name, which mods name as their author (set by hand)
//   exports\folder               the folder a package or a mod was exported to last (before
//                                packages were remembered too, mods\folder held a mod's)
//   view\game                    "1" when View > Game View is shown, "0" when not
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

  std::optional<std::string> ExportFolder() const override;
  void RememberExportFolder(const std::string& folder) override;
  // The author the last mod named; nullopt when none was (or it was left empty).
  std::optional<std::string> ModAuthor() const override;
  void RememberModAuthor(const std::string& author) override;
  bool GameViewShown() const override;
  void RememberGameViewShown(bool shown) override;

 private:
  std::string Read(const std::wstring& group, const wchar_t* name) const;
  void Write(const std::wstring& group, const wchar_t* name, const std::string& value);

  std::wstring key_;
};

}  // namespace varnelle::win32
