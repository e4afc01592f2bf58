// The "Open Game Item" dialog: every item of the game, in override and inside the game's
// archives, one row each (its name, its name in the game, where it comes from), sorted by the
// column the user clicks and narrowed as the user types a part of an item's code or of any of its
// texts. It hands the row chosen to the editor's Open Game Item command, and ends once the item is
// open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/item_search.h"
#include "editor/prompts.h"
#include "win32/dialog.h"

namespace varnelle::win32 {

enum GameItemControl : int {
  kFindBox = 301,
  kItemList = 302,
  kListSentence = 305,  // under the list: "Nothing matches" when the search found nothing
  kChangedItems = 306,  // "items changed with Varnelle": only the items the history names
};

class GameItemDialog final : public Dialog {
 public:
  // The rows `search` shows and searches; `open` opens the row chosen (its index in the search's
  // rows), false when it could not (the user was told).
  GameItemDialog(Prompts& prompts, ItemSearch search, std::function<bool(size_t row)> open);

  // The rows shown, in the order shown (indexes into the search's rows).
  const std::vector<size_t>& shown() const { return shown_; }

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  // The width in pixels that fits the texts of `column` and its `header`.
  int FitColumn(HWND list, int column, const wchar_t* header) const;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;
  void Refilter();
  void SortBy(int column, bool ascending);
  void Open();

  // Down from the Find box goes into the list.
  static LRESULT CALLBACK FindBoxKeys(HWND box, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR dialog);

  struct Shown {
    std::wstring item, name, from;
  };
  Prompts& prompts_;
  ItemSearch search_;
  std::function<bool(size_t)> open_;
  std::vector<Shown> texts_;
  std::vector<size_t> shown_;
  int sort_column_ = 0;
  bool ascending_ = true;
};

}  // namespace varnelle::win32
