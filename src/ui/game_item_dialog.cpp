#include "ui/game_item_dialog.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>


namespace varnelle {

// The rows as a table: the item's name, its name in the game, where it comes from.
class GameItemModel final : public QAbstractTableModel {
 public:
  GameItemModel(const std::vector<GameItemShown>& rows, QObject* parent)
      : QAbstractTableModel(parent) {
    shown_.reserve(rows.size());
    for (const GameItemShown& row : rows) {
      shown_.push_back({QString::fromStdString(row.item), QString::fromStdString(row.name),
                        QString::fromStdString(row.from)});
    }
  }
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const Shown& s = shown_[static_cast<size_t>(index.row())];
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case 0:
        return s.resref;
      case 1:
        return s.name;
      default:
        return s.source;
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kHeaders[] = {"Item", "Name", "From"};
    return QString::fromLatin1(kHeaders[section]);
  }

 private:
  struct Shown {
    QString resref, name, source;
  };
  std::vector<Shown> shown_;
};

// The rows the search found: a part of the code or of a text, never where an item comes from
// ("over" must not find every item of override).
class GameItemFilter final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetMatching(std::vector<bool> matching) {
    matching_ = std::move(matching);
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex&) const override {
    return matching_.empty() || matching_[static_cast<size_t>(row)];
  }

 private:
  std::vector<bool> matching_;
};

GameItemDialog::GameItemDialog(QWidget* owner, Prompts& prompts, ItemSearch search,
                               std::function<bool(size_t row)> open)
    : QDialog(owner), prompts_(prompts), search_(std::move(search)), open_(std::move(open)) {
  setObjectName(QStringLiteral("FrmGameItem"));
  setWindowTitle(QStringLiteral("Open Game Item"));
  resize(560, 460);

  auto* label = new QLabel(QStringLiteral("&Find:"), this);
  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("Filter"));
  filter_->setAccessibleName(QStringLiteral("Find an item by its name or its text"));
  filter_->setPlaceholderText(QStringLiteral("part of a name or a text"));
  filter_->setClearButtonEnabled(true);
  label->setBuddy(filter_);

  model_ = new GameItemModel(search_.shown(), this);
  proxy_ = new GameItemFilter(this);
  proxy_->setSourceModel(model_);
  proxy_->setSortCaseSensitivity(Qt::CaseInsensitive);
  list_ = new QTreeView(this);
  list_->setObjectName(QStringLiteral("GameItems"));
  list_->setAccessibleName(QStringLiteral("Items of the game"));
  list_->setModel(proxy_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSortingEnabled(true);
  list_->sortByColumn(0, Qt::AscendingOrder);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FitColumns();

  auto* buttons = new QDialogButtonBox(this);
  open_button_ = buttons->addButton(QStringLiteral("&Open"), QDialogButtonBox::AcceptRole);
  open_button_->setObjectName(QStringLiteral("CmdOpen"));
  open_button_->setDefault(true);
  cancel_button_ = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* cancel = cancel_button_;
  cancel->setObjectName(QStringLiteral("CmdCancel"));
  cancel->setAutoDefault(false);

  changed_box_ = new QCheckBox(QString::fromUtf8(kChangedItemsCaption), this);
  changed_box_->setObjectName(QStringLiteral("ChkChangedItems"));
  changed_box_->setAccessibleName(QString::fromUtf8(kChangedItemsCaption));

  auto* layout = new QVBoxLayout(this);
  auto* find_row = new QHBoxLayout;
  find_row->addWidget(label);
  find_row->addWidget(filter_);
  find_row->addWidget(changed_box_);
  layout->addLayout(find_row);
  auto* list_label = new QLabel(QStringLiteral("&Items:"), this);
  list_label->setBuddy(list_);
  layout->addWidget(list_label);
  layout->addWidget(list_);
  // What the list says of itself: that the search found nothing.
  list_sentence_ = new QLabel(this);
  list_sentence_->setObjectName(QStringLiteral("LblListSentence"));
  list_sentence_->setAccessibleName(QStringLiteral("What the search found"));
  list_sentence_->hide();
  layout->addWidget(list_sentence_);
  layout->addWidget(buttons);

  connect(filter_, &QLineEdit::textChanged, this, &GameItemDialog::Narrow);
  connect(changed_box_, &QCheckBox::toggled, this, &GameItemDialog::Narrow);
  // Down from the Find box goes into the list.
  filter_->installEventFilter(this);
  connect(list_, &QTreeView::doubleClicked, this, &GameItemDialog::Open);
  connect(open_button_, &QPushButton::clicked, this, &GameItemDialog::Open);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  filter_->setFocus();
}

GameItemDialog::~GameItemDialog() = default;

void GameItemDialog::FitColumns() {
  // Each column as wide as its longest text (measured on the longest few: a game lists
  // thousands), the names at most half the list; the last column takes what is left.
  const QFontMetrics metrics(list_->font());
  const int padding = 2 * list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 16;
  auto widest = [&](std::string GameItemShown::*field, const QString& header) {
    std::vector<const std::string*> texts;
    for (const GameItemShown& row : search_.shown()) texts.push_back(&(row.*field));
    const size_t measured = std::min<size_t>(texts.size(), 40);
    std::partial_sort(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(measured),
                      texts.end(), [](const std::string* a, const std::string* b) {
                        return a->size() > b->size();
                      });
    int width = list_->header()->fontMetrics().horizontalAdvance(header);
    for (size_t k = 0; k < measured; ++k) {
      width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(*texts[k])));
    }
    return width + padding;
  };
  list_->header()->resizeSection(0, widest(&GameItemShown::item, QStringLiteral("Item")));
  list_->header()->resizeSection(
      1, std::min(widest(&GameItemShown::name, QStringLiteral("Name")), width() / 2));
}

void GameItemDialog::Narrow() {
  const QString typed = filter_->text();
  const bool only_changed = changed_box_->isChecked();
  proxy_->SetMatching(search_.Matching(typed.toStdString(), only_changed));
  const QString sentence = QString::fromStdString(ListSentence(
      static_cast<size_t>(proxy_->rowCount()), typed.toStdString(), only_changed));
  list_sentence_->setText(sentence);
  list_sentence_->setVisible(!sentence.isEmpty());
  // What is typed picks the first row found, unless a row still shown was picked: Enter then
  // opens the row the user sees selected.
  if (!list_->currentIndex().isValid() && !typed.isEmpty() && proxy_->rowCount() > 0) {
    list_->setCurrentIndex(proxy_->index(0, 0));
  }
}

bool GameItemDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filter_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && proxy_->rowCount() > 0) {
      list_->setFocus(Qt::TabFocusReason);
      if (!list_->currentIndex().isValid()) list_->setCurrentIndex(proxy_->index(0, 0));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void GameItemDialog::Open() {
  QModelIndex current = list_->currentIndex();
  // Enter in the filter with one row left opens that row.
  if (!current.isValid() && proxy_->rowCount() == 1) current = proxy_->index(0, 0);
  if (!current.isValid()) {
    prompts_.Show({windowTitle().toStdString(),
                   NothingChosenSentence(static_cast<size_t>(proxy_->rowCount()),
                                         filter_->text().toStdString())});
    return;
  }
  if (open_(static_cast<size_t>(proxy_->mapToSource(current).row()))) accept();
}

}  // namespace varnelle
