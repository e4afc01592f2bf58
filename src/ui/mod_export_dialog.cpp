#include "ui/mod_export_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/picker_widgets.h"

namespace varnelle {
namespace {

const QString kTitle = QStringLiteral("Export as Mod");

// A label that names `buddy` for Alt and for a screen reader.
QLabel* LabelFor(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  buddy->setAccessibleName(QString(text).remove(u'&').remove(u':'));
  return label;
}

}  // namespace

ModExportDialog::ModExportDialog(QWidget* owner, const ModStart& start,
                                 std::function<bool(const ModForm&)> export_to)
    : QDialog(owner), export_to_(std::move(export_to)) {
  setObjectName(QStringLiteral("FrmExportMod"));
  setWindowTitle(kTitle);

  folder_box_ = new QLineEdit(QDir::toNativeSeparators(PathText(start.folder)));
  folder_box_->setObjectName(QStringLiteral("TxtModFolder"));
  auto* browse = new QPushButton(QStringLiteral("&Browse..."));
  browse->setObjectName(QStringLiteral("CmdBrowse"));
  auto* folder_row = new QHBoxLayout;
  folder_row->addWidget(folder_box_, 1);
  folder_row->addWidget(browse);

  name_box_ = new QLineEdit(QString::fromStdString(start.mod_name));
  name_box_->setObjectName(QStringLiteral("TxtModName"));
  name_problem_ = new QLabel;
  name_problem_->setObjectName(QStringLiteral("LblModNameProblem"));
  name_problem_->setWordWrap(true);

  auto* what = new QLabel(PathText(start.contents));
  what->setObjectName(QStringLiteral("LblModContents"));
  what->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Item:"), what);
  form->addRow(LabelFor(QStringLiteral("&Folder:"), folder_box_), folder_row);
  form->addRow(LabelFor(QStringLiteral("Mod &name:"), name_box_), name_box_);
  form->addRow(QString(), name_problem_);

  auto* buttons = new QDialogButtonBox;
  export_button_ = buttons->addButton(QStringLiteral("&Export"), QDialogButtonBox::AcceptRole);
  export_button_->setObjectName(QStringLiteral("CmdExportMod"));
  export_button_->setDefault(true);
  cancel_button_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel_button_->setObjectName(QStringLiteral("CmdCancel"));
  // Export writes first and closes only when the mod is written.
  connect(export_button_, &QPushButton::clicked, this, &ModExportDialog::Export);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, &ModExportDialog::Browse);
  connect(name_box_, &QLineEdit::textChanged, this, &ModExportDialog::Check);
  connect(folder_box_, &QLineEdit::textChanged, this, &ModExportDialog::Check);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(480);
  name_box_->setFocus();
  name_box_->selectAll();
  Check();
}

ModForm ModExportDialog::Form() const {
  return {PathBytes(QDir::fromNativeSeparators(folder_box_->text())),
          name_box_->text().toStdString()};
}

void ModExportDialog::Check() {
  const ModFormCheck check = CheckModForm(Form());
  name_problem_->setText(QString::fromStdString(check.problem));
  export_button_->setEnabled(check.export_enabled);
}

void ModExportDialog::Browse() {
  const QString folder = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Folder for the mod"), folder_box_->text());
  if (!folder.isEmpty()) folder_box_->setText(QDir::toNativeSeparators(folder));
}

void ModExportDialog::Export() {
  if (export_button_->isEnabled() && export_to_(Form())) accept();
}

}  // namespace varnelle
