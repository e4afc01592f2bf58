// GameItemDialog: every item of the game, in override and inside the game's archives, one row
// each (its name, its name in the game, where it comes from), narrowed as the user types a part
// of an item's code or of any of its texts. It hands the row chosen to the editor's Open Game Item
// command, and closes once the item is open.
#pragma once

#include <QDialog>
#include <functional>

#include "editor/item_search.h"
#include "editor/prompts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace varnelle {

class GameItemModel;
class GameItemFilter;

class GameItemDialog : public QDialog {
  Q_OBJECT
 public:
  // The rows `search` shows and searches; `open` opens the row chosen (its index in the
  // search's rows), false when it could not (the user was told).
  GameItemDialog(QWidget* owner, Prompts& prompts, ItemSearch search,
                 std::function<bool(size_t row)> open);
  ~GameItemDialog() override;

  QLineEdit* filter() const { return filter_; }
  // "items changed with Varnelle": narrows the list to the items the history of saves names.
  QCheckBox* changed_box() const { return changed_box_; }
  QTreeView* list() const { return list_; }
  // Under the list: "Nothing matches" when the search found nothing; hidden otherwise.
  QLabel* list_sentence() const { return list_sentence_; }
  QPushButton* open_button() const { return open_button_; }
  QPushButton* cancel_button() const { return cancel_button_; }

 public slots:
  // Opens the selected item, or the one row the filter left; with nothing selected the user is
  // told what to choose. An item that cannot be opened leaves the dialog open.
  void Open();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Sizes the columns to their texts.
  void FitColumns();
  void Narrow();

  Prompts& prompts_;
  ItemSearch search_;
  std::function<bool(size_t)> open_;
  GameItemModel* model_ = nullptr;
  GameItemFilter* proxy_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QCheckBox* changed_box_ = nullptr;
  QTreeView* list_ = nullptr;
  QLabel* list_sentence_ = nullptr;
  QPushButton* open_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace varnelle
