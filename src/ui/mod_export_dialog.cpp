/*
 * Builds the Export as Mod form from a ModStart: a folder row with a browse button, the mod's name
 * with a line for its problem, a searchable list of items that each carry a tick, and the author.
 * Each edit of the name or the folder, and each tick change, rebuilds the form with Form() and
 * lets CheckModForm set the name's problem and whether Export is enabled. The Find box and the
 * changed-items check box hide rows through the ItemSearch kept in items_. The list's rows follow
 * items_.shown() in order, so a row's index is the item's index throughout.
 */
#include "ui/mod_export_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/picker_widgets.h"

namespace varnelle {
namespace {

const QString kTitle = QStringLiteral("Export as Mod");

// A label that names `buddy` for Alt and for a screen reader.
QLabel* LabelFor(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  // The buddy's accessible name drops the Alt marker and the colon, so "F&ind:" is read out as
  // "Find".
  buddy->setAccessibleName(QString(text).remove(u'&').remove(u':'));
  return label;
}

}  // namespace

ModExportDialog::ModExportDialog(QWidget* owner, const ModStart& start,
                                 std::function<bool(const ModForm&)> export_to)
    : QDialog(owner), items_(start.items), export_to_(std::move(export_to)) {
  setObjectName(QStringLiteral("FrmExportMod"));
  setWindowTitle(kTitle);

  // The folder is shown with native separators; Form() turns them back before PathBytes, so the
  // two must stay paired.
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

  filter_ = new QLineEdit;
  filter_->setObjectName(QStringLiteral("Filter"));
  filter_->setPlaceholderText(QStringLiteral("part of a name or a text"));
  filter_->setClearButtonEnabled(true);
  changed_box_ = new QCheckBox(QString::fromUtf8(kChangedItemsCaption));
  changed_box_->setObjectName(QStringLiteral("ChkChangedItems"));
  changed_box_->setAccessibleName(QString::fromUtf8(kChangedItemsCaption));
  auto* find_row = new QHBoxLayout;
  find_row->addWidget(filter_, 1);
  find_row->addWidget(changed_box_);

  item_list_ = new QTreeWidget;
  item_list_->setObjectName(QStringLiteral("ModItems"));
  item_list_->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Name"),
                               QStringLiteral("From")});
  item_list_->setRootIsDecorated(false);
  item_list_->setUniformRowHeights(true);
  item_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  const std::vector<GameItemShown>& shown = items_.shown();
  // start.ticked holds row indices into shown(): with 2 in it, the third row starts ticked.
  for (size_t row = 0; row < shown.size(); ++row) {
    auto* entry = new QTreeWidgetItem(item_list_, {QString::fromStdString(shown[row].item),
                                                   QString::fromStdString(shown[row].name),
                                                   QString::fromStdString(shown[row].from)});
    // Without ItemIsUserCheckable the user could not change the tick in column 0.
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    const bool ticked =
        std::find(start.ticked.begin(), start.ticked.end(), row) != start.ticked.end();
    entry->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
  }
  // Pixel widths for the Item and Name columns; From takes what is left.
  item_list_->header()->resizeSection(0, 110);
  item_list_->header()->resizeSection(1, 240);
  list_sentence_ = new QLabel;
  list_sentence_->setObjectName(QStringLiteral("LblListSentence"));
  list_sentence_->setAccessibleName(QStringLiteral("What the search found"));
  // Hidden until Narrow has a sentence to show.
  list_sentence_->hide();

  author_box_ = new QLineEdit(QString::fromStdString(start.author));
  author_box_->setObjectName(QStringLiteral("TxtModAuthor"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Item:"), what);
  form->addRow(LabelFor(QStringLiteral("F&ind:"), filter_), find_row);
  form->addRow(LabelFor(QStringLiteral("&Items:"), item_list_), item_list_);
  form->addRow(QString(), list_sentence_);
  form->addRow(LabelFor(QStringLiteral("&Folder:"), folder_box_), folder_row);
  form->addRow(LabelFor(QStringLiteral("Mod &name:"), name_box_), name_box_);
  form->addRow(QString(), name_problem_);
  form->addRow(LabelFor(QStringLiteral("&Author:"), author_box_), author_box_);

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
  // These are connected only after the list is filled, so the start ticks, which raise
  // itemChanged, run no check; the single Check at the end sets the first state.
  connect(name_box_, &QLineEdit::textChanged, this, &ModExportDialog::Check);
  connect(folder_box_, &QLineEdit::textChanged, this, &ModExportDialog::Check);
  connect(item_list_, &QTreeWidget::itemChanged, this, &ModExportDialog::Check);
  connect(filter_, &QLineEdit::textChanged, this, &ModExportDialog::Narrow);
  connect(changed_box_, &QCheckBox::toggled, this, &ModExportDialog::TickChanged);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(560);
  name_box_->setFocus();
  name_box_->selectAll();
  // Export starts enabled or disabled as the start form deserves, and a problem with the start
  // name shows before any typing.
  Check();
}

ModForm ModExportDialog::Form() const {
  ModForm form{PathBytes(QDir::fromNativeSeparators(folder_box_->text())),
               name_box_->text().toStdString()};
  // Rows hidden by the Find box still count, so a tick stays in the form while its row is out of
  // sight.
  for (int row = 0; row < item_list_->topLevelItemCount(); ++row) {
    if (item_list_->topLevelItem(row)->checkState(0) == Qt::Checked) {
      form.items.push_back(static_cast<size_t>(row));
    }
  }
  form.author = author_box_->text().toStdString();
  return form;
}

void ModExportDialog::Narrow() {
  const std::string typed = filter_->text().toStdString();
  const std::vector<bool> matching = items_.Matching(typed, changed_box_->isChecked());
  size_t shown = 0;
  for (int row = 0; row < item_list_->topLevelItemCount(); ++row) {
    // Matching gives one flag per row of shown(), indexed by the list's row.
    const bool found = matching[static_cast<size_t>(row)];
    item_list_->topLevelItem(row)->setHidden(!found);
    shown += found ? 1 : 0;
  }
  const QString sentence =
      QString::fromStdString(ListSentence(shown, typed, changed_box_->isChecked()));
  list_sentence_->setText(sentence);
  // An empty sentence hides the label rather than leaving a blank line.
  list_sentence_->setVisible(!sentence.isEmpty());
}

void ModExportDialog::TickChanged(bool checked) {
  // Checking replaces every tick with the editor's changed items, unticking any other row, the
  // open item's too; each change raises itemChanged and so runs Check. Unchecking keeps the ticks
  // and only lets Narrow show the rows again.
  if (checked) {
    const std::vector<size_t> ticked = TicksForChangedItems(items_);
    for (int row = 0; row < item_list_->topLevelItemCount(); ++row) {
      const bool tick =
          std::find(ticked.begin(), ticked.end(), static_cast<size_t>(row)) != ticked.end();
      item_list_->topLevelItem(row)->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
    }
  }
  Narrow();
}

void ModExportDialog::Check() {
  const ModFormCheck check = CheckModForm(Form());
  name_problem_->setText(QString::fromStdString(check.problem));
  export_button_->setEnabled(check.export_enabled);
}

void ModExportDialog::Browse() {
  const QString folder = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Folder for the mod"), folder_box_->text());
  // A cancelled folder dialog returns an empty string and leaves the box alone; a new folder
  // reaches Check through textChanged.
  if (!folder.isEmpty()) folder_box_->setText(QDir::toNativeSeparators(folder));
}

void ModExportDialog::Export() {
  // The public slot can be called without the button, so the enabled test keeps a form that Check
  // rejected from being written; the dialog closes only when export_to_ reports the mod written.
  if (export_button_->isEnabled() && export_to_(Form())) accept();
}

}  // namespace varnelle
