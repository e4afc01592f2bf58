// File > History...: the editor's list of the item's versions (and the game's own texts) in a
// list view, the texts of the row selected whole below it. Restore (Enter, a double click) hands
// the row to the editor's command, which asks what it must and restores it; the dialog ends once
// it did, and stays when the editor said why it would not.
#pragma once

#include <functional>

#include "editor/item_history_view.h"
#include "win32/dialog.h"

namespace varnelle::win32 {

enum HistoryControl : int {
  kHistoryNote = 820,
  kHistoryVersions = 821,
  kHistoryTexts = 822,
};

class HistoryDialog final : public Dialog {
 public:
  HistoryDialog(ItemHistoryList list, std::function<bool(size_t)> restore);

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;
  int SelectedRow() const;
  void ShowRow();
  void Restore();

  ItemHistoryList list_;
  std::function<bool(size_t)> restore_;
};

}  // namespace varnelle::win32
