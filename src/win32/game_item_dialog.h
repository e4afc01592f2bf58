// The "Open Game Item" dialog: every item of the game, in override and inside the game's
// archives, one row each (its name, its name in the game, where it comes from), sorted by the
// column the user clicks and narrowed as the user types a part of an item's code or of any of its
// texts.
#pragma once

#include <string>
#include <vector>

#include "editor/item_search.h"
#include "win32/dialog.h"

namespace varnelle::win32 {

enum GameItemControl : int {
  kFindBox = 301,
  kItemList = 302,
};

class GameItemDialog final : public Dialog {
 public:
  // What choosing a row does; what it shows is the search's.
  struct Row {
    bool available = true;
    std::string problem;  // said when an unavailable item is chosen
  };
  // `search` shows and searches the same rows, in the same order.
  GameItemDialog(std::vector<Row> rows, ItemSearch search);

  // After the dialog ended with IDOK: the index in the rows given of the item chosen.
  size_t chosen() const { return chosen_; }
  // The rows shown, in the order shown (indexes into the rows given).
  const std::vector<size_t>& shown() const { return shown_; }

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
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
  std::vector<Row> rows_;
  ItemSearch search_;
  std::vector<Shown> texts_;
  std::vector<size_t> shown_;
  int sort_column_ = 0;
  bool ascending_ = true;
  size_t chosen_ = 0;
};

}  // namespace varnelle::win32
