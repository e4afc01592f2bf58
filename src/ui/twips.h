// The windows' layouts are given in twips (1/1440 inch); 15 twips are one pixel at 96 dots per
// inch.
#pragma once

#include <QRect>
#include <QWidget>

namespace varnelle {

constexpr int Px(int twips) { return (twips + 7) / 15; }

inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

// Places a control at a position given in twips.
inline void PlaceInTwips(QWidget* control, const QRect& twips) {
  control->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

}  // namespace varnelle
