// GameItemDialog: every item of the game, in override and inside the game's archives, one row
// each (its name, its name in the game, where it comes from), narrowed by a filter as the user
// types. It hands back the item chosen; the main window opens it.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "games/opened_game.h"
#include "ui/code_page.h"

class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

namespace varnelle {

class GameItemModel;

class GameItemDialog : public QDialog {
  Q_OBJECT
 public:
  // `rows` as ListItemsWithNames gives them; their names read through `code_page`.
  GameItemDialog(QWidget* owner, std::vector<ItemRow> rows, const CodePage& code_page);
  ~GameItemDialog() override;

  // After the dialog was accepted: the resref of the item chosen ("SW1H01").
  const std::string& chosen() const { return chosen_; }

  QLineEdit* filter() const { return filter_; }
  QTreeView* list() const { return list_; }
  QPushButton* open_button() const { return open_button_; }
  QPushButton* cancel_button() const { return cancel_button_; }

 public slots:
  // Opens the selected item, or the one row the filter left; an item whose archive is missing is
  // reported, and the dialog stays.
  void Open();

 private:
  std::vector<ItemRow> rows_;
  GameItemModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QTreeView* list_ = nullptr;
  QPushButton* open_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  std::string chosen_;
};

}  // namespace varnelle
