// The "Export as Mod" dialog: the user names the folder the mod is written into and the mod (the
// editor checks its name as it is typed); Export hands the form to the editor's command, which
// writes the mod, and the dialog ends once it is written.
#pragma once

#include <functional>

#include "editor/forms.h"
#include "win32/dialog.h"

namespace varnelle::win32 {

enum ModExportControl : int {
  kModFolder = 801,
  kModBrowse = 802,
  kModName = 803,
  kModNameProblem = 804,
};

class ModExportDialog final : public Dialog {
 public:
  // Filled as `start` says; `export_to` writes the mod a form names, false when it did not.
  ModExportDialog(ModStart start, std::function<bool(const ModForm&)> export_to);

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  ModForm Form() const;
  void Check();
  void Browse();

  ModStart start_;
  std::function<bool(const ModForm&)> export_to_;
};

}  // namespace varnelle::win32
