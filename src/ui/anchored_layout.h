// AnchoredLayout: the controls of a window drawn for one size (its default, which is also its
// smallest), each following the window as it grows by shares of the growth: a list or a text
// box takes the room, a button keeps its size and moves along with the edge it sits at.
#pragma once

#include <QLayout>
#include <QRect>
#include <QSize>
#include <vector>

namespace varnelle {

// How a control follows its window: the share (0 to 1) of the extra width by which its left and
// its right edge move, and of the extra height by which its top and its bottom edge move. A
// control whose two edges take the same share keeps its size in that direction.
struct Follow {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
};

class AnchoredLayout : public QLayout {
 public:
  // Lays out `parent`, whose default (and smallest) size for the contents is `base`.
  AnchoredLayout(QWidget* parent, QSize base);
  ~AnchoredLayout() override;

  // Places `control` at `at` (pixels, in the default size) and lets it follow as `follow` says.
  void Place(QWidget* control, const QRect& at, Follow follow);
  // The same with the place in twips.
  void PlaceInTwips(QWidget* control, const QRect& twips, Follow follow);

  QSize sizeHint() const override { return base_; }
  QSize minimumSize() const override { return base_; }
  void setGeometry(const QRect& rect) override;
  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override { return static_cast<int>(items_.size()); }

 private:
  struct Entry {
    QLayoutItem* item;
    QRect at;
    Follow follow;
  };
  QSize base_;
  std::vector<Entry> items_;
};

}  // namespace varnelle
