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
                    .client_twips = {6360, 5895},
                    .lists_files = true,
                    .extension = ".KPX",
                    .empty_text = "No KPX files here",
                    .cancel_shows_owner = false,
                    .action_name = "CmdImport",
                    .action_caption = "&Import"}),
      import_(std::move(import)) {
  // Inside a margin, as the Windows face lays it out: the labelled folders and drives on the
  // left, the packages on the right; the lists share the room the dialog gains, the packages
  // most; the buttons keep to the right, the name and the code page to the bottom.
  AnchoredLayout* layout = controls_layout();
  layout->PlaceInTwips(AddLabel("LblFolders", QStringLiteral("Fol&ders:"), folder_list()),
                       {120, 120, 2640, 240}, {0, 0.4, 0, 0});
  layout->PlaceInTwips(folder_list(), {120, 375, 2640, 3300}, {0, 0.4, 0, 1});
  layout->PlaceInTwips(AddLabel("LblFiles", QStringLiteral("&Files:"), name_list()),
                       {2880, 120, 3360, 240}, {0.4, 1, 0, 0});
  layout->PlaceInTwips(name_list(), {2880, 375, 3360, 3300}, {0.4, 1, 0, 1});
  layout->PlaceInTwips(AddLabel("LblDrives", QStringLiteral("Dri&ves:"), drive_list()),
                       {120, 3780, 2640, 240}, {0, 0.4, 1, 1});
  layout->PlaceInTwips(drive_list(), {120, 4035, 2640, 315}, {0, 0.4, 1, 1});
  layout->PlaceInTwips(action_button(), {2880, 3975, 1620, 375}, {1, 1, 1, 1});
  layout->PlaceInTwips(cancel_button(), {4620, 3975, 1620, 375}, {1, 1, 1, 1});

  // Below the pickers: the name the item is installed under, and the code page of a package
  // whose texts come from a game of a code page.
  item_name_ = new QLineEdit(this);
  item_name_->setObjectName(QStringLiteral("TxtItemName"));
  item_name_->setAccessibleName(QStringLiteral("Item name"));
  item_name_->setMaxLength(64);
  layout->PlaceInTwips(AddLabel("LblItemNameCaption", QStringLiteral("Item &name:"), item_name_),
                       {120, 4545, 2640, 240}, {0, 0, 1, 1});
  layout->PlaceInTwips(item_name_, {2880, 4500, 3360, 315}, {0.4, 1, 1, 1});
  item_name_note_ = new QLabel(this);
  item_name_note_->setObjectName(QStringLiteral("LblItemName"));
  item_name_note_->setWordWrap(true);
  item_name_note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->PlaceInTwips(item_name_note_, {120, 4860, 6120, 480}, {0, 1, 1, 1});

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
  layout->PlaceInTwips(
      AddLabel("LblPackageEncoding", QStringLiteral("Package code &page:"), package_encoding_),
      {120, 5445, 2640, 240}, {0, 0, 1, 1});
  layout->PlaceInTwips(package_encoding_, {2880, 5400, 3360, 315}, {0.4, 1, 1, 1});
  package_encoding_->setEnabled(start.asks_code_page);
  package_encoding_->setToolTip(QString::fromStdString(start.code_page_note));

  // From the folders to their packages, the buttons, the rows below, then the drives (rarely
  // changed); the user starts in the list of packages.
  setTabOrder(folder_list(), name_list());
  setTabOrder(name_list(), action_button());
  setTabOrder(action_button(), cancel_button());
  setTabOrder(cancel_button(), item_name_);
  setTabOrder(item_name_, package_encoding_);
  setTabOrder(package_encoding_, drive_list());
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
