#include "ui/import_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/file_toolkit.h"
#include "ui/picker_widgets.h"
#include "ui/twips.h"

namespace varnelle {

ImportDialog::ImportDialog(QWidget* owner, FileSystem& fs, const std::string& game_folder,
                           ImportChoices choices)
    : PickerDialog(owner, fs, game_folder,
                   {.object_name = "FrmImport",
                    .caption = "Import Item",
                    .fixed_frame = false,
                    .client_twips = {5790, 5355},
                    .lists_files = true,
                    .extension = ".KPX",
                    .empty_text = "No KPX files here",
                    .cancel_shows_owner = false,
                    .action_name = "CmdImport",
                    .action_caption = "&Import"}),
      game_folder_(game_folder),
      choices_(std::move(choices)) {
  PlaceInTwips(name_list(), {2520, 0, 3255, 3375});
  PlaceInTwips(cancel_button(), {4200, 3600, 1575, 375});
  PlaceInTwips(action_button(), {2520, 3600, 1575, 375});
  PlaceInTwips(folder_list(), {0, 0, 2415, 3465});
  PlaceInTwips(drive_list(), {0, 3600, 2415, 315});

  // Below the pickers: the name the item is installed under, and the code page of a package
  // whose texts come from a game of a code page.
  auto* name_label = new QLabel(QStringLiteral("Item &name:"), this);
  name_label->setObjectName(QStringLiteral("LblItemNameCaption"));
  PlaceInTwips(name_label, {0, 4080, 2415, 285});
  item_name_ = new QLineEdit(this);
  item_name_->setObjectName(QStringLiteral("TxtItemName"));
  item_name_->setAccessibleName(QStringLiteral("Item name"));
  item_name_->setMaxLength(64);
  PlaceInTwips(item_name_, {2520, 4035, 1575, 315});
  name_label->setBuddy(item_name_);
  item_name_note_ = new QLabel(this);
  item_name_note_->setObjectName(QStringLiteral("LblItemName"));
  item_name_note_->setWordWrap(true);
  item_name_note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceInTwips(item_name_note_, {0, 4410, 5775, 465});

  auto* encoding_label = new QLabel(QStringLiteral("Package &code page:"), this);
  encoding_label->setObjectName(QStringLiteral("LblPackageEncoding"));
  PlaceInTwips(encoding_label, {0, 4980, 2415, 285});
  package_encoding_ = new QComboBox(this);
  package_encoding_->setObjectName(QStringLiteral("CboPackageEncoding"));
  package_encoding_->setAccessibleName(QStringLiteral("Package code page"));
  // Where a drop-down's name is its value (Linux), its label comes as its description.
  package_encoding_->setAccessibleDescription(QStringLiteral("Package code page"));
  package_encoding_->view()->setAccessibleName(QStringLiteral("Package code page"));
  for (const std::string& name : PackageCodePageNames()) {
    package_encoding_->addItem(QString::fromStdString(name));
  }
  package_encoding_->setCurrentText(QString::fromStdString(choices_.package_code_page.name()));
  PlaceInTwips(package_encoding_, {2520, 4935, 1575, 315});
  encoding_label->setBuddy(package_encoding_);
  package_encoding_->setEnabled(AsksPackageCodePage(choices_.game_encoding));
  package_encoding_->setToolTip(
      QString::fromStdString(PackageCodePageNote(choices_.game_encoding)));

  setTabOrder(name_list(), cancel_button());
  setTabOrder(cancel_button(), action_button());
  setTabOrder(action_button(), item_name_);
  setTabOrder(item_name_, package_encoding_);
  setTabOrder(package_encoding_, folder_list());
  setTabOrder(folder_list(), drive_list());
  name_list()->setFocus();
  connect(action_button(), &QPushButton::clicked, this, &ImportDialog::Import);
  connect(name_list(), &QListWidget::itemSelectionChanged, this, &ImportDialog::PackageChosen);
  connect(item_name_, &QLineEdit::textEdited, this, [this] {
    proposal_note_.clear();  // the user's own name now
    CheckName();
  });
  LoadPickers();
  PackageChosen();
}

void ImportDialog::PackageChosen() {
  proposal_note_.clear();
  const std::string package = ChosenFileName();
  if (package.empty()) {
    item_name_->clear();
  } else {
    const ItemNameOffer offer = OfferedItemName(package);
    item_name_->setText(QString::fromStdString(offer.name));
    proposal_note_ = QString::fromStdString(offer.note);
  }
  CheckName();
}

void ImportDialog::CheckName() {
  // With no package chosen, Import says so itself.
  if (ChosenFileName().empty()) {
    item_name_note_->clear();
    action_button()->setEnabled(true);
    return;
  }
  const Status st = CheckItemName(item_name_->text().toStdString());
  item_name_note_->setText(!st ? QString::fromStdString(st.message()) : proposal_note_);
  action_button()->setEnabled(st.ok());
}

void ImportDialog::Import() {
  emit busyChanged(true);
  // Empty when nothing is selected and when the empty-list text is: neither names a package.
  const std::string name = ChosenFileName();
  ImportChoices choices = choices_;
  choices.item_name = item_name_->text().toStdString();
  choices.package_code_page = *TextEncoding::Named(package_encoding_->currentText().toStdString());
  auto imported = name.empty() ? Result<ImportedItem>(Status::Error(kNoPackageNameMessage))
                               : ImportPackage(fs(), JoinPath(PathBytes(ChosenFolder()), name),
                                               game_folder_, choices);
  if (!imported) {
    ShowError(QString::fromStdString(imported.message()));
    // The dialog stays open and the item being edited before is left as it was.
    emit busyChanged(false);
    return;
  }
  imported_ = std::move(*imported);
  accept();  // unloads the dialog
}

}  // namespace varnelle
