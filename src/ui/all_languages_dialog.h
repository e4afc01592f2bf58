// Language > All Languages...: the editor's table of the game's languages against the item's four
// texts, drawn in a table widget. A window beside the main window (not modal), drawn again when
// the editor says the item, its texts or the game changed; a row double-clicked or entered
// becomes the language in use, through the editor's ChooseLanguage.
#pragma once

#include <QDialog>

#include "editor/editor.h"

class QTableWidget;

namespace varnelle {

class AllLanguagesDialog : public QDialog {
  Q_OBJECT
 public:
  AllLanguagesDialog(QWidget* parent, Editor& editor);

  QTableWidget* table() const { return table_; }
  // Draws the editor's table as it is now.
  void Redraw();

 private:
  void ChooseRow(int row);

  Editor& editor_;
  QTableWidget* table_ = nullptr;
  std::vector<std::string> locales_;  // each row's language, as the editor names it
};

}  // namespace varnelle
