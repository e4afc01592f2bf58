#include "ui/all_languages_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editor/all_languages.h"

namespace varnelle {

AllLanguagesDialog::AllLanguagesDialog(QWidget* parent, Editor& editor)
    : QDialog(parent), editor_(editor) {
  setObjectName(QStringLiteral("frmAllLanguages"));
  setAccessibleName(QStringLiteral("All Languages"));
  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("tblAllLanguages"));
  table_->setAccessibleName(QStringLiteral("The item's texts in every language"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // Double-click and Enter both activate a row.
  connect(table_, &QAbstractItemView::activated, this,
          [this](const QModelIndex& index) { ChooseRow(index.row()); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(QStringLiteral("btnClose"));
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setAccessibleName(QStringLiteral("Close"));
  // Enter on a row chooses its language: the table passes the key on, which a default button
  // would take to close the window.
  close->setAutoDefault(false);
  close->setDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(buttons);
  resize(900, 320);
  Redraw();
}

void AllLanguagesDialog::Redraw() {
  const AllLanguagesTable table = AllLanguagesOf(editor_);
  setWindowTitle(QString::fromStdString(table.title));
  const int current = table_->currentRow();
  table_->clear();
  table_->setColumnCount(static_cast<int>(table.columns.size()));
  QStringList headers;
  for (const std::string& column : table.columns) headers << QString::fromStdString(column);
  table_->setHorizontalHeaderLabels(headers);
  table_->setRowCount(static_cast<int>(table.rows.size()));
  locales_.clear();
  for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
    const AllLanguagesRow& row = table.rows[static_cast<size_t>(r)];
    locales_.push_back(row.locale);
    auto* language = new QTableWidgetItem(QString::fromStdString(row.caption));
    QFont font = language->font();
    font.setBold(row.in_use);
    language->setFont(font);
    table_->setItem(r, 0, language);
    for (int k = 0; k < 4; ++k) {
      const AllLanguagesCell& cell = row.cells[static_cast<size_t>(k)];
      const QString shown =
          QString::fromStdString(cell.words) + QStringLiteral("  [") +
          QString::fromStdString(cell.mark) + QStringLiteral("]");
      auto* item = new QTableWidgetItem(shown);
      item->setToolTip(QString::fromStdString(cell.whole.empty() ? cell.mark : cell.whole));
      item->setData(Qt::AccessibleTextRole, shown);
      table_->setItem(r, k + 1, item);
    }
  }
  table_->resizeColumnsToContents();
  if (current >= 0 && current < table_->rowCount()) table_->setCurrentCell(current, 0);
}

void AllLanguagesDialog::ChooseRow(int row) {
  if (row < 0 || row >= static_cast<int>(locales_.size())) return;
  // The editor asks about texts not saved first; the table follows what it then tells.
  editor_.ChooseLanguage(locales_[static_cast<size_t>(row)]);
}

}  // namespace varnelle
