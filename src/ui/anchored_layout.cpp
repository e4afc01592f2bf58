#include "ui/anchored_layout.h"

#include <QWidget>
#include <QWidgetItem>
#include <cmath>

#include "ui/twips.h"

namespace varnelle {
namespace {

int Share(double share, int extra) { return static_cast<int>(std::lround(share * extra)); }

}  // namespace

AnchoredLayout::AnchoredLayout(QWidget* parent, QSize base) : QLayout(parent), base_(base) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

AnchoredLayout::~AnchoredLayout() {
  for (Entry& e : items_) delete e.item;
}

void AnchoredLayout::Place(QWidget* control, const QRect& at, Follow follow) {
  addChildWidget(control);
  items_.push_back({new QWidgetItem(control), at, follow});
  control->setGeometry(at);
  invalidate();
}

void AnchoredLayout::PlaceInTwips(QWidget* control, const QRect& twips, Follow follow) {
  Place(control, TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()), follow);
}

void AnchoredLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  // Never smaller than drawn: a window squeezed below its default size clips rather than
  // piling its controls on one another.
  const int dx = std::max(0, rect.width() - base_.width());
  const int dy = std::max(0, rect.height() - base_.height());
  for (const Entry& e : items_) {
    const int left = e.at.left() + Share(e.follow.left, dx);
    const int right = e.at.left() + e.at.width() + Share(e.follow.right, dx);
    const int top = e.at.top() + Share(e.follow.top, dy);
    const int bottom = e.at.top() + e.at.height() + Share(e.follow.bottom, dy);
    e.item->setGeometry(QRect(rect.x() + left, rect.y() + top, right - left, bottom - top));
  }
}

void AnchoredLayout::addItem(QLayoutItem* item) {
  // An item added without a place stays where it is and keeps its size.
  items_.push_back({item, item->geometry(), {}});
}

QLayoutItem* AnchoredLayout::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return items_[static_cast<size_t>(index)].item;
}

QLayoutItem* AnchoredLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = items_[static_cast<size_t>(index)].item;
  items_.erase(items_.begin() + index);
  return item;
}

}  // namespace varnelle
