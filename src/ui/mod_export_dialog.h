// ModExportDialog: the dialog of the "Export as Mod..." command. The user names the folder the
// mod is written into and the mod (the editor checks its name as it is typed); Export hands the
// form to the editor's command, which writes the mod, and the dialog closes once it is written.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "editor/forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace varnelle {

class ModExportDialog : public QDialog {
  Q_OBJECT
 public:
  // Filled as `start` says; `export_to` writes the mod a form names, false when it did not.
  ModExportDialog(QWidget* owner, const ModStart& start,
                  std::function<bool(const ModForm&)> export_to);

  QLineEdit* folder_box() const { return folder_box_; }
  QLineEdit* name_box() const { return name_box_; }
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

 private:
  ModForm Form() const;

  std::function<bool(const ModForm&)> export_to_;
  QLineEdit* folder_box_ = nullptr;
  QLineEdit* name_box_ = nullptr;
  QLabel* name_problem_ = nullptr;
  QPushButton* export_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace varnelle
