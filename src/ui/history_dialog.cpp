/*
 * Builds a table with one row per ItemHistoryList row: the caption, the save time and four cells,
 * each carrying the row's whole text as its tool tip. Changing the current cell shows that whole
 * text below the table and enables Restore only for restorable rows. Restore, a double click or
 * Enter passes the current row's index to the restore callback; the dialog is accepted only when
 * the callback returns true.
 */
#include "ui/history_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace varnelle {

HistoryDialog::HistoryDialog(QWidget* parent, ItemHistoryList list,
                             std::function<bool(size_t)> restore)
    : QDialog(parent), list_(std::move(list)), restore_(std::move(restore)) {
  setObjectName(QStringLiteral("frmHistory"));
  setWindowTitle(QString::fromStdString(list_.title));
  setAccessibleName(QString::fromStdString(list_.title));

  note_ = new QLabel(QString::fromStdString(list_.note), this);
  note_->setObjectName(QStringLiteral("lblHistoryNote"));
  note_->setWordWrap(true);
  note_->setVisible(!list_.note.empty());

  versions_ = new QTableWidget(this);
  versions_->setObjectName(QStringLiteral("lstVersions"));
  versions_->setAccessibleName(QStringLiteral("Versions of the item"));
  versions_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  versions_->setSelectionBehavior(QAbstractItemView::SelectRows);
  versions_->setSelectionMode(QAbstractItemView::SingleSelection);
  versions_->verticalHeader()->hide();
  versions_->horizontalHeader()->setStretchLastSection(true);
  versions_->setColumnCount(static_cast<int>(list_.columns.size()));
  QStringList headers;
  for (const std::string& column : list_.columns) headers << QString::fromStdString(column);
  versions_->setHorizontalHeaderLabels(headers);
  versions_->setRowCount(static_cast<int>(list_.rows.size()));
  for (int r = 0; r < static_cast<int>(list_.rows.size()); ++r) {
    const HistoryRow& row = list_.rows[static_cast<size_t>(r)];
    const QString whole = QString::fromStdString(row.whole);
    // Rows that cannot be restored stay selectable but are drawn in the disabled text colour.
    auto put = [&](int column, const std::string& text) {
      auto* item = new QTableWidgetItem(QString::fromStdString(text));
      item->setToolTip(whole);
      if (!row.restorable) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
      versions_->setItem(r, column, item);
    };
    put(0, row.caption);
    put(1, row.saved);
    // The four cells fill columns 2 to 5, after the caption and the save time.
    for (size_t k = 0; k < 4; ++k) put(static_cast<int>(k) + 2, row.cells[k]);
  }
  versions_->resizeColumnsToContents();
  // Double-click and Enter both restore the row.
  connect(versions_, &QAbstractItemView::activated, this, [this] { Restore(); });
  // currentCellChanged passes the new current row as its first argument, which is all ShowRow
  // needs.
  connect(versions_, &QTableWidget::currentCellChanged, this,
          [this](int row) { ShowRow(row); });

  texts_ = new QPlainTextEdit(this);
  texts_->setObjectName(QStringLiteral("txtVersionTexts"));
  texts_->setAccessibleName(QStringLiteral("Texts of the version selected"));
  texts_->setReadOnly(true);

  auto* buttons = new QDialogButtonBox(this);
  restore_button_ = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::ActionRole);
  restore_button_->setObjectName(QStringLiteral("btnRestore"));
  restore_button_->setAccessibleName(QStringLiteral("Restore"));
  QPushButton* close = close_button_ = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setAccessibleName(QStringLiteral("Close"));
  // Enter on a row restores it: the table passes the key on, which a default button would take.
  for (QPushButton* b : {restore_button_, close}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(restore_button_, &QPushButton::clicked, this, [this] { Restore(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addWidget(versions_, 2);
  layout->addWidget(texts_, 1);
  layout->addWidget(buttons);
  resize(900, 420);
  // The first row is selected so the texts and the button start out matching it; with no rows,
  // currentRow is -1, so ShowRow clears the texts and disables Restore.
  if (!list_.rows.empty()) versions_->setCurrentCell(0, 0);
  ShowRow(versions_->currentRow());
  versions_->setFocus();
}

void HistoryDialog::ShowRow(int row) {
  // Because of the short-circuit, the rows are never indexed when the row number is out of range.
  const bool any = row >= 0 && row < static_cast<int>(list_.rows.size());
  texts_->setPlainText(any ? QString::fromStdString(list_.rows[static_cast<size_t>(row)].whole)
                           : QString());
  // A row that cannot be restored says why when chosen; the button follows the row.
  restore_button_->setEnabled(any && list_.rows[static_cast<size_t>(row)].restorable);
}

void HistoryDialog::Restore() {
  const int row = versions_->currentRow();
  // Whether the row is restorable is not checked here; an activated row is passed on and the
  // callback decides.
  if (row < 0) return;
  // When the callback returns false, the dialog stays open on the same row.
  if (restore_(static_cast<size_t>(row))) accept();
}

}  // namespace varnelle
