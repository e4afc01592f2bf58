// GameItemDialog: every item of the game, in override and inside the game's archives, one row
// each (its name, its name in the game, where it comes from), narrowed as the user types a part
// of an item's code or of any of its texts. It hands back the item chosen; the main window opens it.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "editor/item_search.h"
#include "games/opened_game.h"
#include "ui/code_page.h"

class QLineEdit;
class QPushButton;
class QTreeView;

namespace varnelle {

class GameItemModel;
class GameItemFilter;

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
  // reported, and with nothing selected the user is told what to choose. The dialog then stays.
  void Open();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Narrow(const QString& typed);

  std::vector<ItemRow> rows_;
  ItemSearch search_;
  GameItemModel* model_ = nullptr;
  GameItemFilter* proxy_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QTreeView* list_ = nullptr;
  QPushButton* open_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  std::string chosen_;
};

}  // namespace varnelle
