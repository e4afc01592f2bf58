// Keeps every dialog on the screen it opens on: one larger than the screen's free area shrinks
// to it, one that reaches past an edge moves back inside. At a large scale factor on a small
// screen a dialog's buttons stay where the user can reach them.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace varnelle {

// Where a window whose frame is `frame` (its decorations `margins` larger than its client
// area) goes so that it lies within `available`: its client area no larger than fits, its
// frame moved inside, its top-left corner never off the screen.
QRect FittedFrame(const QRect& frame, const QSize& margins, const QRect& available);

// Fits `window` (a top-level widget) to the free area of its screen now.
void FitToScreen(QWidget* window);

// Installed on the application, fits each dialog as it is shown.
class ScreenFit final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace varnelle
