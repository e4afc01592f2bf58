/*
 * Builds the shared body of the picker dialogs from a Setup: the window frame, the drive and
 * folder lists and, when files are listed, a hidden file list that feeds a visible name list
 * filtered by extension. Picking a drive moves the folder list, and its folderChanged signal
 * re-points the file list and refills the name list through FileRefresh. LoadPickers must run
 * after construction to choose the starting drive and folder. Each kept name stores its on-disk
 * bytes beside its display text, which is why ChosenFileName and ChosenName can differ.
 */
#include "pickers/picker_dialog.h"

#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "pickers/folder_files.h"
#include "pickers/picker_widgets.h"

namespace varnelle {

PickerDialog::PickerDialog(Frmmain& main, const Setup& setup)
    : QDialog(&main),
      main_(main),
      cancel_shows_main_(setup.cancel_shows_main),
      extension_(setup.extension ? setup.extension : ""),
      empty_text_(QString::fromLatin1(setup.empty_text ? setup.empty_text : "")) {
  setObjectName(QString::fromLatin1(setup.object_name));
  setWindowTitle(QString::fromLatin1(setup.caption));
  // Setup gives the client size in twips, and Px turns each side into pixels.
  const QSize client(Px(setup.client_twips.width()), Px(setup.client_twips.height()));
  if (setup.fixed_frame) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // A fixed frame stops the user resizing the dialog, while the sizable branch only sets its
    // starting size.
    setFixedSize(client);
  } else {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(client);
  }

  Drive1 = new DriveList(this);
  Drive1->SetDrives(ListDrives());
  Dir1 = new FolderList(main.fs(), this);
  if (setup.lists_files) {
    File1 = new FileList(main.fs(), this);
    File1->hide();  // the user sees and picks in the name list above it
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setSortingEnabled(false);
  }
  action_button_ = new QPushButton(QString::fromLatin1(setup.action_caption), this);
  action_button_->setObjectName(QString::fromLatin1(setup.action_name));
  // The action button is the default, so Enter triggers it; Cancel is never auto-default, so
  // focusing it does not take Enter away.
  action_button_->setDefault(true);
  CmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
  CmdCancel->setAutoDefault(false);

  connect(Drive1, &QComboBox::currentIndexChanged, this, &PickerDialog::Drive1_Change);
  if (setup.lists_files)
    connect(Dir1, &FolderList::folderChanged, this, &PickerDialog::Dir1_Change);
  connect(CmdCancel, &QPushButton::clicked, this, &PickerDialog::CmdCancel_Click);
}

void PickerDialog::Place(QWidget* control, const QRect& twips) {
  control->setGeometry(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
}

void PickerDialog::LoadPickers() {
  // Start in the game folder; without one, in the folder the program was started in.
  QString start = PathText(main_.state.BGpath);
  // A start folder that is empty or is not a folder falls back to the program's current folder.
  if (start.isEmpty() || !main_.fs().IsFolder(main_.state.BGpath)) start = QDir::currentPath();
  // The start is made absolute and cleaned first, so a relative start still selects the drive
  // holding it.
  Drive1->SelectDriveOf(QDir::cleanPath(QDir::current().absoluteFilePath(start)));
  // If the move fails but the folder list already shows a path, that path is kept; only an empty
  // list falls back to the current folder.
  if (Dir1->SetPath(start) != FolderList::Move::kMoved && Dir1->path().isEmpty()) {
    Dir1->SetPath(QDir::currentPath());
  }
  if (File1) {
    File1->SetPath(Dir1->path());
    FileRefresh();
  }
}

void PickerDialog::Drive1_Change() {
  const QString mount_point = Drive1->MountPoint();
  if (mount_point.isEmpty()) return;
  // The folder list's change notification refreshes the file and name lists. Whatever the
  // outcome, the drive list goes on showing the drive the user picked.
  if (Dir1->SetPath(mount_point) == FolderList::Move::kDeviceUnavailable) {
    ErrorMSG(QStringLiteral("Device Unavailable"));
  }
}

void PickerDialog::Dir1_Change() {
  if (!File1) return;
  File1->SetPath(Dir1->path());
  FileRefresh();
}

void PickerDialog::FileRefresh() {
  if (!List1) return;
  List1->clear();
  const auto& names = File1->names();
  for (const std::string& name : names) {
    if (!HasExtension(name, extension_)) continue;
    auto* item = new QListWidgetItem(PathText(name), List1);
    // The raw name is kept in UserRole so that ChosenFileName returns the file system's own bytes,
    // whatever PathText shows.
    item->setData(Qt::UserRole, QByteArray::fromStdString(name));
  }
  // The placeholder has no UserRole data, so selecting it makes ChosenFileName return an empty
  // string.
  if (List1->count() == 0) List1->addItem(empty_text_);
  List1->clearSelection();
}

QString PickerDialog::ChosenFolder() const { return Dir1->path(); }

QString PickerDialog::ChosenName() const {
  if (!List1) return {};
  const auto selected = List1->selectedItems();
  return selected.isEmpty() ? QString() : selected.front()->text();
}

std::string PickerDialog::ChosenFileName() const {
  if (!List1) return {};
  const auto selected = List1->selectedItems();
  if (selected.isEmpty()) return {};
  return selected.front()->data(Qt::UserRole).toByteArray().toStdString();
}

void PickerDialog::ErrorMSG(const QString& text) { ShowError(this, text); }

void PickerDialog::CmdCancel_Click() {
  reject();
  if (cancel_shows_main_) {
    main_.show();
    main_.raise();
    main_.activateWindow();
  }
}

void PickerDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Escape without modifiers goes through the Cancel button, so a subclass's CmdCancel_Click
    // override runs instead of QDialog's plain reject.
    CmdCancel->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void PickerDialog::showEvent(QShowEvent* event) {
  // Centring happens only on the first show; later shows keep wherever the user moved the dialog.
  if (!placed_) {
    // Centred on the main window, the first time it is shown.
    const QRect owner = main_.frameGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(owner.center());
    move(frame.topLeft());
    placed_ = true;
  }
  QDialog::showEvent(event);
}

}  // namespace varnelle
