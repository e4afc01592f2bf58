#include "ui/picker_dialog.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "editor/file_pickers.h"
#include "platform/drives.h"
#include "platform/folder_files.h"
#include "ui/anchored_layout.h"
#include "ui/picker_widgets.h"
#include "ui/screen_fit.h"
#include "ui/twips.h"

namespace varnelle {

PickerDialog::PickerDialog(QWidget* owner, FileSystem& fs, Prompts& prompts,
                           std::string start_folder, const Setup& setup)
    : QDialog(owner),
      fs_(fs),
      prompts_(prompts),
      start_folder_(std::move(start_folder)),
      cancel_shows_owner_(setup.cancel_shows_owner),
      extension_(setup.extension ? setup.extension : ""),
      empty_text_(QString::fromLatin1(setup.empty_text ? setup.empty_text : "")) {
  setObjectName(QString::fromLatin1(setup.object_name));
  setWindowTitle(QString::fromLatin1(setup.caption));
  // Its lists grow with it; drawn for the default size, it gets no smaller.
  const QSize client(Px(setup.client_twips.width()), Px(setup.client_twips.height()));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  layout_ = new AnchoredLayout(this, client);
  resize(client);

  drive_list_ = new DriveList(this);
  drive_list_->SetDrives(ListDrives(fs_));
  folder_list_ = new FolderList(fs_, this);
  if (setup.lists_files) {
    file_list_ = std::make_unique<FileList>(fs_);
    name_list_ = new QListWidget(this);
    name_list_->setObjectName(QStringLiteral("List1"));
    name_list_->setAccessibleName(QStringLiteral("Files"));
    name_list_->setSelectionMode(QAbstractItemView::SingleSelection);
    name_list_->setSortingEnabled(false);
  }
  action_button_ = new QPushButton(QString::fromLatin1(setup.action_caption), this);
  action_button_->setObjectName(QString::fromLatin1(setup.action_name));
  action_button_->setDefault(true);
  cancel_button_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel_button_->setObjectName(QStringLiteral("CmdCancel"));
  cancel_button_->setAutoDefault(false);

  connect(drive_list_, &QComboBox::currentIndexChanged, this, &PickerDialog::OnDriveChanged);
  if (setup.lists_files) {
    // A folder selected shows its files at once; a double click or Enter goes into it.
    connect(folder_list_, &FolderList::chosenChanged, this, &PickerDialog::OnFolderChanged);
    // The entry the keyboard is on is the one chosen, also where the list put it on getting the
    // focus: Enter then takes the entry the user sees marked.
    connect(name_list_, &QListWidget::currentItemChanged, this, [](QListWidgetItem* item) {
      if (item && (item->flags() & Qt::ItemIsSelectable) && !item->isSelected()) {
        item->setSelected(true);
      }
    });
    // A double click on a file does what the action button does; Enter already presses it.
    connect(name_list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
      if (item && !item->data(Qt::UserRole).isNull()) action_button_->click();
    });
  }
  connect(cancel_button_, &QPushButton::clicked, this, &PickerDialog::Cancel);
}

PickerDialog::~PickerDialog() = default;

QLabel* PickerDialog::AddLabel(const char* object_name, const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, this);
  label->setObjectName(QString::fromLatin1(object_name));
  label->setBuddy(buddy);
  return label;
}

void PickerDialog::LoadPickers() {
  // Start where the command says; without a folder, in the folder the program was started in.
  QString start = PathText(start_folder_);
  if (start.isEmpty() || !fs_.IsFolder(start_folder_)) start = QDir::currentPath();
  drive_list_->SelectDriveOf(QDir::cleanPath(QDir::current().absoluteFilePath(start)));
  if (folder_list_->SetPath(start) != FolderList::Move::kMoved && folder_list_->path().isEmpty()) {
    (void)folder_list_->SetPath(QDir::currentPath());
  }
  if (file_list_) {
    file_list_->SetPath(folder_list_->chosen());
    RefreshNameList();
  }
}

void PickerDialog::OnDriveChanged() {
  const QString mount_point = drive_list_->MountPoint();
  if (mount_point.isEmpty()) return;
  // The folder list's change notification refreshes the file and name lists. Whatever the
  // outcome, the drive list goes on showing the drive the user picked.
  if (folder_list_->SetPath(mount_point) == FolderList::Move::kDeviceUnavailable) {
    prompts_.ShowError("Device Unavailable");
  }
}

void PickerDialog::OnFolderChanged() {
  if (!file_list_) return;
  file_list_->SetPath(folder_list_->chosen());
  RefreshNameList();
}

void PickerDialog::RefreshNameList() {
  if (!name_list_) return;
  name_list_->clear();
  for (const std::string& entry :
       NameListEntries(file_list_->names(), extension_, empty_text_.toStdString())) {
    auto* item = new QListWidgetItem(PathText(entry), name_list_);
    // Only a listed file has a name to hand back; the empty-list text names nothing.
    if (HasExtension(entry, extension_)) {
      item->setData(Qt::UserRole, QByteArray::fromStdString(entry));
    } else {
      // A sentence, not a file: drawn as a note, never as a row to pick.
      item->setText(empty_text_);
      item->setFlags(Qt::ItemIsEnabled);
      QFont font = item->font();
      font.setItalic(true);
      item->setFont(font);
      item->setForeground(name_list_->palette().brush(QPalette::Disabled, QPalette::Text));
    }
  }
  name_list_->clearSelection();
}

QString PickerDialog::ChosenFolder() const { return folder_list_->chosen(); }

QString PickerDialog::ChosenName() const {
  if (!name_list_) return {};
  const auto selected = name_list_->selectedItems();
  return selected.isEmpty() ? QString() : selected.front()->text();
}

std::string PickerDialog::ChosenFileName() const {
  if (!name_list_) return {};
  const auto selected = name_list_->selectedItems();
  if (selected.isEmpty()) return {};
  return selected.front()->data(Qt::UserRole).toByteArray().toStdString();
}

bool PickerDialog::NoFilesHere() const {
  return name_list_ && name_list_->count() == 1 && name_list_->item(0)->data(Qt::UserRole).isNull();
}

void PickerDialog::SayWhatToChoose(const QString& what) {
  const bool none_here = NoFilesHere();
  prompts_.Show({windowTitle().toStdString(),
                 NothingSelectedSentence(none_here, empty_text_.toStdString(), what.toStdString())});
  if (none_here) {
    folder_list_->setFocus();
  } else if (name_list_) {
    // Back in the list, on a file: the next Enter takes it.
    name_list_->setFocus();
    if (!name_list_->currentItem()) name_list_->setCurrentRow(0);
  }
}

void PickerDialog::Cancel() {
  reject();
  if (cancel_shows_owner_ && parentWidget()) {
    QWidget* owner = parentWidget()->window();
    owner->show();
    owner->raise();
    owner->activateWindow();
  }
}

void PickerDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    cancel_button_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void PickerDialog::showEvent(QShowEvent* event) {
  if (!placed_ && parentWidget()) {
    // Centred on the owner, the first time it is shown.
    const QRect owner = parentWidget()->window()->frameGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(owner.center());
    move(frame.topLeft());
    placed_ = true;
  }
  QDialog::showEvent(event);
  // Centred on an owner near an edge, it may reach past the screen.
  FitToScreen(this);
}

}  // namespace varnelle
