// PickerDialog: what the open, import and export dialogs share: the drive and folder lists, in
// the open and import dialogs the hidden file list and the filtered name list, the loading steps,
// Cancel, Escape and the dialog's own error box.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <string>

class QListWidget;
class QPushButton;

namespace varnelle {

class DriveList;
class FileList;
class FolderList;
class Frmmain;

class PickerDialog : public QDialog {
  Q_OBJECT
 public:
  // The dialog's own error box: a beep, then the message titled "Error" with an OK button.
  void ErrorMSG(const QString& text);
  // Refills the name list from the file list: the names of the dialog's file type, or the
  // empty-list text alone. Nothing is selected afterwards.
  void FileRefresh();

  // The folder the user chose: the folder list's current path.
  QString ChosenFolder() const;
  // The text of the selected entry of the name list; empty when none is selected. It can be the
  // empty-list text.
  QString ChosenName() const;
  // The selected name as the file system spells it; empty when none is selected or when the
  // empty-list text is selected.
  std::string ChosenFileName() const;
  QString EmptyListText() const { return empty_text_; }

  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;     // open and import dialogs only
  QListWidget* List1 = nullptr;  // open and import dialogs only
  QPushButton* CmdCancel = nullptr;

 public slots:
  void Drive1_Change();
  void Dir1_Change();
  virtual void CmdCancel_Click();

 protected:
  struct Setup {
    const char* object_name;
    const char* caption;
    bool fixed_frame;  // else sizable, with minimize and maximize buttons
    QSize client_twips;
    bool lists_files;        // has the file list, the name list and the folder-change handler
    const char* extension;   // kept by the filter (".ITM")
    const char* empty_text;  // the name list's only entry when nothing is kept
    bool cancel_shows_main;  // Cancel brings the main window to the front
    const char* action_name;
    const char* action_caption;
  };
  PickerDialog(Frmmain& main, const Setup& setup);

  // Places a control at a position given in twips.
  static void Place(QWidget* control, const QRect& twips);
  // The loading steps, run once when the dialog is built.
  void LoadPickers();

  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

  Frmmain& main_;
  QPushButton* action_button_ = nullptr;

 private:
  bool cancel_shows_main_ = false;
  std::string extension_;
  QString empty_text_;
  bool placed_ = false;
};

}  // namespace varnelle
