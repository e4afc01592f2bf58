// ModExportDialog: the dialog of the "Export as Mod..." command. The user ticks the items the mod
// includes (the open item ticked first; the list searched as Open Game Item's is, and narrowed to
// the items changed with Varnelle by a check box), names the folder the mod is written into, the
// mod and its author (the editor checks the form as it is filled); Export hands the form to the
// editor's command, which writes the mod, and the dialog closes once it is written.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "editor/forms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace varnelle {

class ModExportDialog : public QDialog {
  Q_OBJECT
 public:
  // Filled as `start` says; `export_to` writes the mod a form names, false when it did not.
  ModExportDialog(QWidget* owner, const ModStart& start,
                  std::function<bool(const ModForm&)> export_to);

  QLineEdit* folder_box() const { return folder_box_; }
  QLineEdit* name_box() const { return name_box_; }
  QLineEdit* author_box() const { return author_box_; }
  QLineEdit* filter() const { return filter_; }
  QCheckBox* changed_box() const { return changed_box_; }
  // One row a listed item, in the order of the start's rows, each with its tick.
  QTreeWidget* item_list() const { return item_list_; }
  QLabel* name_problem() const { return name_problem_; }
  QPushButton* export_button() const { return export_button_; }
  QPushButton* cancel_button() const { return cancel_button_; }

 public slots:
  // Writes the mod. A failure leaves the dialog open, to pick another folder or name.
  void Export();

 private slots:
  void Browse();
  // The name or the folder changed: the name's problem is shown, and Export waits for a good
  // name and a folder.
  void Check();
  // The Find box or the check box changed: the rows found are shown, the others hidden; checking
  // the box ticks the items changed, as the editor says.
  void Narrow();
  void TickChanged(bool checked);

 private:
  ModForm Form() const;

  ItemSearch items_;
  std::function<bool(const ModForm&)> export_to_;
  QLineEdit* filter_ = nullptr;
  QCheckBox* changed_box_ = nullptr;
  QTreeWidget* item_list_ = nullptr;
  QLabel* list_sentence_ = nullptr;
  QLineEdit* author_box_ = nullptr;
  QLineEdit* folder_box_ = nullptr;
  QLineEdit* name_box_ = nullptr;
  QLabel* name_problem_ = nullptr;
  QPushButton* export_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace varnelle
