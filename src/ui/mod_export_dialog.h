// ModExportDialog: the dialog of the "Export as Mod..." command. The user names the folder the
// mod is written into and the mod (its name is checked as it is typed); Export writes it, after
// the replace question when a mod of that name is there already. It is given the mod to write,
// all but its folder and name, and hands back the folder written.
#pragma once

#include <QDialog>
#include <string>

#include "packages/mod_export.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace varnelle {

class ModExportDialog : public QDialog {
  Q_OBJECT
 public:
  // `mod` is written into `start_folder` unless the user picks another one.
  ModExportDialog(QWidget* owner, FileSystem& fs, ModToWrite mod, const std::string& start_folder);

  // After the dialog was accepted: the mod written, and what went wrong after it was in place.
  const ModWritten& written() const { return written_; }
  // The folder the mod was written into.
  std::string chosen_folder() const;

  QLineEdit* folder_box() const { return folder_box_; }
  QLineEdit* name_box() const { return name_box_; }
  QLabel* name_problem() const { return name_problem_; }
  QPushButton* export_button() const { return export_button_; }
  QPushButton* cancel_button() const { return cancel_button_; }

 public slots:
  // Writes the mod. A failure is reported and the dialog stays, to pick another folder or name.
  void Export();

 private slots:
  void Browse();
  // The name or the folder changed: the name's problem is shown, and Export waits for a good
  // name and a folder.
  void Check();

 private:
  FileSystem& fs_;
  ModToWrite mod_;
  ModWritten written_;
  QLineEdit* folder_box_ = nullptr;
  QLineEdit* name_box_ = nullptr;
  QLabel* name_problem_ = nullptr;
  QPushButton* export_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace varnelle
