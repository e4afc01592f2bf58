#include "ui/import_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ui/anchored_layout.h"
#include "ui/picker_widgets.h"

namespace varnelle {

ImportDialog::ImportDialog(QWidget* owner, FileSystem& fs, Prompts& prompts,
                           const ImportStart& start, std::function<bool(const ImportForm&)> import)
    : PickerDialog(owner, fs, prompts, start.folder,
                   {.object_name = "FrmImport",
                    .caption = "Import Item",
                    .client_twips = {5790, 5355},
                    .lists_files = true,
                    .extension = ".KPX",
                    .empty_text = "No KPX files here",
                    .cancel_shows_owner = false,
                    .action_name = "CmdImport",
                    .action_caption = "&Import"}),
      import_(std::move(import)) {
  // The two lists share the room the dialog gains, the packages most; the buttons keep to the
  // right, the name and the code page to the bottom.
  AnchoredLayout* layout = controls_layout();
  layout->PlaceInTwips(folder_list(), {0, 0, 2415, 3465}, {0, 0.4, 0, 1});
  layout->PlaceInTwips(drive_list(), {0, 3600, 2415, 315}, {0, 0.4, 1, 1});
  layout->PlaceInTwips(name_list(), {2520, 0, 3255, 3375}, {0.4, 1, 0, 1});
  layout->PlaceInTwips(action_button(), {2520, 3600, 1575, 375}, {1, 1, 1, 1});
  layout->PlaceInTwips(cancel_button(), {4200, 3600, 1575, 375}, {1, 1, 1, 1});

  // Below the pickers: the name the item is installed under, and the code page of a package
  // whose texts come from a game of a code page.
  auto* name_label = new QLabel(QStringLiteral("Item &name:"), this);
  name_label->setObjectName(QStringLiteral("LblItemNameCaption"));
  layout->PlaceInTwips(name_label, {0, 4080, 2415, 285}, {0, 0, 1, 1});
  item_name_ = new QLineEdit(this);
  item_name_->setObjectName(QStringLiteral("TxtItemName"));
  item_name_->setAccessibleName(QStringLiteral("Item name"));
  item_name_->setMaxLength(64);
  layout->PlaceInTwips(item_name_, {2520, 4035, 1575, 315}, {0.4, 0.4, 1, 1});
  name_label->setBuddy(item_name_);
  item_name_note_ = new QLabel(this);
  item_name_note_->setObjectName(QStringLiteral("LblItemName"));
  item_name_note_->setWordWrap(true);
  item_name_note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->PlaceInTwips(item_name_note_, {0, 4410, 5775, 465}, {0, 1, 1, 1});

  auto* encoding_label = new QLabel(QStringLiteral("Package &code page:"), this);
  encoding_label->setObjectName(QStringLiteral("LblPackageEncoding"));
  layout->PlaceInTwips(encoding_label, {0, 4980, 2415, 285}, {0, 0, 1, 1});
  package_encoding_ = new QComboBox(this);
  package_encoding_->setObjectName(QStringLiteral("CboPackageEncoding"));
  package_encoding_->setAccessibleName(QStringLiteral("Package code page"));
  // Where a drop-down's name is its value (Linux), its label comes as its description.
  package_encoding_->setAccessibleDescription(QStringLiteral("Package code page"));
  package_encoding_->view()->setAccessibleName(QStringLiteral("Package code page"));
  for (const std::string& name : start.code_pages) {
    package_encoding_->addItem(QString::fromStdString(name));
  }
  package_encoding_->setCurrentText(QString::fromStdString(start.code_page));
  layout->PlaceInTwips(package_encoding_, {2520, 4935, 1575, 315}, {0.4, 0.4, 1, 1});
  encoding_label->setBuddy(package_encoding_);
  package_encoding_->setEnabled(start.asks_code_page);
  package_encoding_->setToolTip(QString::fromStdString(start.code_page_note));

  // Down each column, the left one first, then the rows below; the user starts in the list of
  // packages.
  setTabOrder(folder_list(), drive_list());
  setTabOrder(drive_list(), name_list());
  setTabOrder(name_list(), action_button());
  setTabOrder(action_button(), cancel_button());
  setTabOrder(cancel_button(), item_name_);
  setTabOrder(item_name_, package_encoding_);
  name_list()->setFocus();
  connect(action_button(), &QPushButton::clicked, this, &ImportDialog::Import);
  connect(name_list(), &QListWidget::itemSelectionChanged, this, &ImportDialog::PackageChosen);
  connect(item_name_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    ShowName(ImportNameTyped(ChosenFileName(), typed.toStdString()));
  });
  LoadPickers();
  if (!start.package.empty()) SelectPackage(start.package);
  PackageChosen();
}

void ImportDialog::SelectPackage(const std::string& file_name) {
  for (int row = 0; row < name_list()->count(); ++row) {
    QListWidgetItem* item = name_list()->item(row);
    if (item->data(Qt::UserRole).toByteArray().toStdString() != file_name) continue;
    name_list()->setCurrentItem(item);
    item->setSelected(true);
    return;
  }
}

void ImportDialog::PackageChosen() { ShowName(ImportNameFor(ChosenFileName())); }

void ImportDialog::ShowName(const ImportName& name) {
  if (item_name_->text().toStdString() != name.name) {
    item_name_->setText(QString::fromStdString(name.name));
  }
  item_name_note_->setText(QString::fromStdString(name.note));
  action_button()->setEnabled(name.import_enabled);
}

void ImportDialog::Import() {
  if (import_({PathBytes(ChosenFolder()), ChosenFileName(), item_name_->text().toStdString(),
               package_encoding_->currentText().toStdString()})) {
    accept();
  }
}

}  // namespace varnelle
