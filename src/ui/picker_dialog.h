// PickerDialog: what the open, import and export dialogs share: the drive and folder lists, in
// the open and import dialogs the file list and the filtered name list, the loading steps,
// Cancel, Escape and the dialog's own boxes. A picker dialog knows nothing of the window that
// owns it: it is given where to start and hands what the user chose to the editor's command.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <memory>
#include <string>

#include "editor/prompts.h"
#include "platform/file_system.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace varnelle {

class AnchoredLayout;
class DriveList;
class FileList;
class FolderList;

class PickerDialog : public QDialog {
  Q_OBJECT
 public:
  ~PickerDialog() override;

  // The folder the user chose: the one selected in the folder list, whose files are listed.
  QString ChosenFolder() const;
  // The text of the selected entry of the name list; empty when none is selected. It can be the
  // empty-list text.
  QString ChosenName() const;
  // The selected name as the file system spells it; empty when none is selected or when the
  // empty-list text is selected.
  std::string ChosenFileName() const;
  QString EmptyListText() const { return empty_text_; }

  DriveList* drive_list() const { return drive_list_; }
  FolderList* folder_list() const { return folder_list_; }
  FileList* file_list() const { return file_list_.get(); }  // open and import dialogs only
  QListWidget* name_list() const { return name_list_; }     // open and import dialogs only
  QPushButton* cancel_button() const { return cancel_button_; }
  QPushButton* action_button() const { return action_button_; }

 public slots:
  // The user picked another drive: the folder list moves to it.
  void OnDriveChanged();
  // Another folder was chosen (selected, or moved to): the file and name lists follow it.
  void OnFolderChanged();
  // Refills the name list from the file list: the names of the dialog's file type, or the
  // empty-list text alone. Nothing is selected afterwards.
  void RefreshNameList();

 protected:
  struct Setup {
    const char* object_name;
    const char* caption;
    QSize client_twips;       // the default size, which is also the smallest
    bool lists_files;         // has the file list, the name list and the folder-change handler
    const char* extension;    // kept by the filter (".ITM")
    const char* empty_text;   // the name list's only entry when nothing is kept
    bool cancel_shows_owner;  // Cancel brings the owner to the front
    const char* action_name;
    const char* action_caption;
  };
  // A dialog owned by `owner`, reading folders through `fs` and showing its boxes through
  // `prompts`, that starts in `start_folder` (the working directory when it is empty or no
  // folder).
  PickerDialog(QWidget* owner, FileSystem& fs, Prompts& prompts, std::string start_folder,
               const Setup& setup);

  // A label of the dialog named `object_name`, whose access key moves to `buddy`.
  QLabel* AddLabel(const char* object_name, const QString& text, QWidget* buddy);
  // The loading steps, run once when the dialog is built.
  void LoadPickers();
  // Places the controls, which follow the dialog as it grows.
  AnchoredLayout* controls_layout() const { return layout_; }
  // Says what to pick when the action button is pressed with no file chosen: `what` ("an item
  // file") in the list, or another folder when this one has none.
  void SayWhatToChoose(const QString& what);
  // Whether the list of files shows only that the folder holds none.
  bool NoFilesHere() const;
  FileSystem& fs() { return fs_; }

  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private slots:
  void Cancel();

 private:
  FileSystem& fs_;
  Prompts& prompts_;
  std::string start_folder_;
  AnchoredLayout* layout_ = nullptr;
  DriveList* drive_list_ = nullptr;
  FolderList* folder_list_ = nullptr;
  std::unique_ptr<FileList> file_list_;
  QListWidget* name_list_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QPushButton* action_button_ = nullptr;
  bool cancel_shows_owner_ = false;
  std::string extension_;
  QString empty_text_;
  bool placed_ = false;
};

}  // namespace varnelle
