#include "ui/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace varnelle {
namespace {

// How much of a window's top edge must lie on a screen for the user to reach its title bar:
// this high, and this wide or the whole window's width when it is narrower.
constexpr int kTitleHeight = 24;
constexpr int kTitleWidth = 120;

bool TopIsReachable(const QRect& window, const QRect& screen) {
  const QRect top(window.topLeft(), QSize(window.width(), kTitleHeight));
  const QRect common = top & screen;
  return common.height() == kTitleHeight && common.width() >= std::min(kTitleWidth, window.width());
}

}  // namespace

QRect SafePlace(const std::optional<WindowPlace>& saved, QSize default_size, QSize minimum,
                const QList<QRect>& screens) {
  QSize size = saved ? saved->size : default_size;
  const QRect primary = screens.isEmpty() ? QRect() : screens.front();
  const QRect* home = nullptr;
  if (saved) {
    for (const QRect& screen : screens) {
      if (TopIsReachable(QRect(saved->position, size), screen)) {
        home = &screen;
        break;
      }
    }
  }
  // Never larger than the screen it is on, never smaller than its contents need.
  const QRect& screen = home ? *home : primary;
  if (screen.isValid()) size = size.boundedTo(screen.size());
  size = size.expandedTo(minimum);
  if (home) return QRect(saved->position, size);
  QRect centred(QPoint(), size);
  if (primary.isValid()) centred.moveCenter(primary.center());
  return centred;
}

void RestorePlace(QWidget* window, const Preferences& preferences, const QString& name) {
  QList<QRect> screens;
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    screens << primary->availableGeometry();
  }
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
  }
  const std::optional<WindowPlace> saved = preferences.PlaceOf(name);
  const QRect place = SafePlace(saved, window->size(), window->minimumSize(), screens);
  window->resize(place.size());
  window->move(place.topLeft());
  if (saved && saved->maximized)
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void RememberPlace(const QWidget* window, Preferences& preferences, const QString& name) {
  WindowPlace place = preferences.PlaceOf(name).value_or(WindowPlace{});
  place.maximized = window->isMaximized();
  // A window that fills the screen keeps the place it had before, to go back to.
  if (!place.maximized || !place.size.isValid()) {
    place.position = window->pos();
    place.size = window->isMaximized() ? window->normalGeometry().size() : window->size();
  }
  preferences.RememberPlace(name, place);
}

}  // namespace varnelle
