// File > History...: the editor's list of the item's versions (and the game's own texts), one row
// each, with the texts of the row selected whole below it. Restore, Enter or a double click hands
// the row to the editor's command, which asks what it must and restores it; the dialog ends once
// it did, and stays when the editor said why it would not.
#pragma once

#include <QDialog>
#include <functional>

#include "editor/item_history_view.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace varnelle {

class HistoryDialog : public QDialog {
  Q_OBJECT
 public:
  HistoryDialog(QWidget* parent, ItemHistoryList list, std::function<bool(size_t)> restore);

  QTableWidget* versions() const { return versions_; }
  QPlainTextEdit* texts() const { return texts_; }
  QPushButton* restore_button() const { return restore_button_; }
  QLabel* note() const { return note_; }
  // Close: the dialog ends with nothing restored.
  QPushButton* cancel_button() const { return close_button_; }

 private:
  void ShowRow(int row);
  void Restore();

  ItemHistoryList list_;
  std::function<bool(size_t)> restore_;
  QTableWidget* versions_ = nullptr;
  QPlainTextEdit* texts_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* restore_button_ = nullptr;
  QPushButton* close_button_ = nullptr;
};

}  // namespace varnelle
