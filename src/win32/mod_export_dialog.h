// The "Export as Mod" dialog: the user ticks the items the mod includes (the open item ticked
// first; the list searched as Open Game Item's is, and narrowed to the items changed with
// Varnelle by a check box), names the folder the mod is written into, the mod and its author (the
// editor checks the form as it is filled); Export hands the form to the editor's command, which
// writes the mod, and the dialog ends once it is written.
#pragma once

#include <functional>
#include <vector>

#include "editor/forms.h"
#include "win32/dialog.h"

namespace varnelle::win32 {

enum ModExportControl : int {
  kModFolder = 801,
  kModBrowse = 802,
  kModName = 803,
  kModNameProblem = 804,
  kModFind = 805,
  kModChangedItems = 806,  // "items changed with Varnelle"
  kModItems = 807,         // the items, each with its tick
  kModListSentence = 808,
  kModAuthor = 809,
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
  // The Find box or the check box changed: the list shows the rows found, each with its tick.
  void Refill();
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;

  ModStart start_;
  std::vector<bool> ticked_;   // per row of the start's items
  std::vector<size_t> shown_;  // the rows the list shows, in order
  bool filling_ = false;       // the list is being refilled: its changes are not the user's
  std::function<bool(const ModForm&)> export_to_;
};

}  // namespace varnelle::win32
