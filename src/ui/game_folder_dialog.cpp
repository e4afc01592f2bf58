#include "ui/game_folder_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/game_choices.h"
#include "platform/drives.h"
#include "ui/picker_widgets.h"

namespace varnelle {

GameFolderDialog::GameFolderDialog(QWidget* owner, FileSystem& fs, Prompts& prompts,
                                   const GameFolderStart& start,
                                   std::function<bool(const GameSelection&)> use)
    : QDialog(owner),
      fs_(fs),
      prompts_(prompts),
      found_(start.found),
      choices_(start.choices),
      use_(std::move(use)) {
  const std::string& current = start.in_use;
  setObjectName(QStringLiteral("FrmGameFolder"));
  setWindowTitle(QStringLiteral("Game Folder"));
  resize(520, 560);

  current_ = new QLabel(PathText(GameInUseSentence(current)), this);
  current_->setObjectName(QStringLiteral("CurrentGame"));
  current_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  drive_list_ = new DriveList(this);
  drive_list_->SetDrives(ListDrives(fs_));
  folder_list_ = new FolderList(fs_, this);

  games_found_ = new QListWidget(this);
  games_found_->setObjectName(QStringLiteral("GamesFound"));
  games_found_->setAccessibleName(QStringLiteral("Games found on this machine"));
  for (const FoundGame& game : found_) {
    auto* item = new QListWidgetItem(PathText(FoundGameLine(game)), games_found_);
    item->setData(Qt::UserRole, PathText(game.folder));
  }
  if (found_.empty()) {
    auto* none =
        new QListWidgetItem(QString::fromLatin1(kNoGameFound), games_found_);
    none->setFlags(Qt::NoItemFlags);
  }

  language_ = new QComboBox(this);
  language_->setObjectName(QStringLiteral("Language"));
  language_->setAccessibleName(QStringLiteral("Language of the texts"));
  encoding_ = new QComboBox(this);
  encoding_->setObjectName(QStringLiteral("Encoding"));
  encoding_->setAccessibleName(QStringLiteral("Encoding of the texts"));

  auto* buttons = new QDialogButtonBox(this);
  use_button_ = buttons->addButton(QStringLiteral("&Use This Game"), QDialogButtonBox::AcceptRole);
  use_button_->setObjectName(QStringLiteral("CmdUse"));
  use_button_->setDefault(true);
  cancel_button_ = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* cancel = cancel_button_;
  cancel->setObjectName(QStringLiteral("CmdCancel"));
  cancel->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(current_);
  auto* folder_label = new QLabel(QStringLiteral("&Folder:"), this);
  folder_label->setBuddy(folder_list_);
  layout->addWidget(folder_label);
  layout->addWidget(folder_list_, 3);
  auto* drive_row = new QHBoxLayout;
  auto* drive_label = new QLabel(QStringLiteral("&Drive:"), this);
  drive_label->setBuddy(drive_list_);
  drive_row->addWidget(drive_label);
  drive_row->addWidget(drive_list_, 1);
  layout->addLayout(drive_row);
  auto* found_label = new QLabel(QStringLiteral("&Games found on this machine:"), this);
  found_label->setBuddy(games_found_);
  layout->addWidget(found_label);
  layout->addWidget(games_found_, 2);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Language:"), language_);
  form->addRow(QStringLiteral("&Text encoding:"), encoding_);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // Tab goes top to bottom, as the dialog is laid out.
  setTabOrder(folder_list_, drive_list_);
  setTabOrder(drive_list_, games_found_);

  connect(drive_list_, &QComboBox::currentIndexChanged, this, &GameFolderDialog::OnDriveChanged);
  // The folder selected in the list is a choice, as one entered is.
  connect(folder_list_, &FolderList::chosenChanged, this, &GameFolderDialog::OnFolderChanged);
  // The folder list follows the game selected, by a click or by the arrow keys (Enter then
  // uses it); a click on the game already selected brings the folder list back to it.
  connect(games_found_, &QListWidget::itemSelectionChanged, this, &GameFolderDialog::OnGameChosen);
  connect(games_found_, &QListWidget::itemClicked, this, &GameFolderDialog::OnGameChosen);
  connect(games_found_, &QListWidget::itemDoubleClicked, this, &GameFolderDialog::Use);
  connect(use_button_, &QPushButton::clicked, this, &GameFolderDialog::Use);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Start at the game in use; without one, in the folder the program was started in.
  QString first = PathText(current);
  if (first.isEmpty() || !fs_.IsFolder(current)) first = QDir::currentPath();
  drive_list_->blockSignals(true);
  drive_list_->SelectDriveOf(QDir::cleanPath(QDir::current().absoluteFilePath(first)));
  drive_list_->blockSignals(false);
  (void)folder_list_->SetPath(first);
  // A move tells OnFolderChanged itself; where the list stays empty, the boxes are still filled.
  if (folder_list_->path().isEmpty()) OnFolderChanged();
  folder_list_->setFocus();
}

std::string GameFolderDialog::ChosenFolder() const {
  return chosen_game_.empty() ? PathBytes(folder_list_->chosen()) : chosen_game_;
}

void GameFolderDialog::OnDriveChanged() {
  const QString mount_point = drive_list_->MountPoint();
  if (mount_point.isEmpty()) return;
  if (folder_list_->SetPath(mount_point) == FolderList::Move::kDeviceUnavailable) {
    prompts_.ShowError("Device Unavailable");
  }
}

void GameFolderDialog::OnGameChosen() {
  const QList<QListWidgetItem*> selected = games_found_->selectedItems();
  if (selected.isEmpty()) return;
  QListWidgetItem* item = selected.first();
  const QString folder = item->data(Qt::UserRole).toString();
  chosen_game_ = PathBytes(folder);
  if (folder_list_->path() != folder) {
    following_game_ = true;
    drive_list_->blockSignals(true);
    drive_list_->SelectDriveOf(folder);
    drive_list_->blockSignals(false);
    (void)folder_list_->SetPath(folder);
    following_game_ = false;
  }
  OnFolderChanged();
}

void GameFolderDialog::OnFolderChanged() {
  // The user moved in the folder list or selected a folder there: that folder is the one chosen
  // now.
  if (!following_game_ && sender() == folder_list_) chosen_game_.clear();
  const std::string folder = ChosenFolder();
  const GameFolderChoices choices = choices_(folder);
  auto fill = [](QComboBox* box, const std::vector<GameFolderChoices::Entry>& entries,
                 size_t chosen) {
    box->clear();
    for (const auto& entry : entries) {
      box->addItem(QString::fromStdString(entry.caption), PathText(entry.value));
    }
    box->setCurrentIndex(static_cast<int>(chosen));
  };
  fill(language_, choices.languages, choices.language);
  language_->setEnabled(choices.languages_enabled);
  fill(encoding_, choices.encodings, choices.encoding);
  encoding_->setEnabled(choices.encodings_enabled);
}

void GameFolderDialog::Use() {
  if (use_({ChosenFolder(), PathBytes(language_->currentData().toString()),
            PathBytes(encoding_->currentData().toString())})) {
    accept();
  }
}

}  // namespace varnelle
