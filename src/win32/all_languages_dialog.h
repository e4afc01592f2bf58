// Language > All Languages...: the item's four texts in every language of the game, a row a
// language, each cell the text's first words and how it stands, the whole text in the row's tool
// tip. Enter or a double-click on a row makes its language the one in use (the editor asks about
// unsaved texts first) and the table follows; Close or Escape ends it. What the table holds is the
// editor's (editor/all_languages.h); this only draws it.
#pragma once

#include <string>
#include <vector>

#include "editor/editor.h"
#include "win32/dialog.h"

namespace varnelle::win32 {

enum AllLanguagesControl : int {
  kAllLanguagesList = 801,
};

class AllLanguagesDialog final : public Dialog {
 public:
  explicit AllLanguagesDialog(Editor& editor);

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;

  // Fills the list from the editor's table as it is now, keeping the row selected.
  void Redraw();
  void ChooseSelectedRow();

  Editor& editor_;
  std::vector<std::string> locales_;   // by row
  std::vector<std::wstring> tips_;     // by row: the texts whole
};

}  // namespace varnelle::win32
