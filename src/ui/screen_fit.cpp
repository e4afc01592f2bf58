#include "ui/screen_fit.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace varnelle {

QRect FittedFrame(const QRect& frame, const QSize& margins, const QRect& available) {
  // The decorations always show in full; the client area gives up what does not fit.
  QRect fitted = frame;
  fitted.setWidth(std::max(margins.width(), std::min(frame.width(), available.width())));
  fitted.setHeight(std::max(margins.height(), std::min(frame.height(), available.height())));
  if (fitted.right() > available.right()) fitted.moveRight(available.right());
  if (fitted.bottom() > available.bottom()) fitted.moveBottom(available.bottom());
  if (fitted.left() < available.left()) fitted.moveLeft(available.left());
  if (fitted.top() < available.top()) fitted.moveTop(available.top());
  return fitted;
}

void FitToScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  QScreen* screen = window->screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  const QSize margins = frame.size() - window->size();
  const QRect fitted = FittedFrame(frame, margins, available);
  const QSize client = fitted.size() - margins;
  if (client.width() < window->width() || client.height() < window->height()) {
    // A layout that needs more than the screen has is let go below its minimum: squeezed
    // controls the user can reach beat buttons off the screen.
    if (window->layout()) window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    window->setMinimumSize(window->minimumSize().boundedTo(client));
    window->resize(client);
  }
  if (fitted.topLeft() != frame.topLeft()) window->move(fitted.topLeft());
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow() && qobject_cast<QDialog*>(widget)) FitToScreen(widget);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace varnelle
