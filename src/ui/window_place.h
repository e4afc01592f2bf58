// Putting a window back where it was when it last closed, safely: the screens may have changed
// since (a monitor unplugged, a smaller resolution), and a window off every screen is lost to a
// user who cannot drag it back.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

#include "ui/preferences.h"

class QWidget;

namespace varnelle {

// Where a window goes, as its frame's top left corner and the size of its inside, given the
// `saved` place, its `minimum` size and the available areas of the `screens` (the primary one
// first). The saved size, but no smaller than the minimum and no larger than the screen it goes
// to; the saved position while the window's top edge, where its title bar is, lies well on a
// screen; otherwise (or with nothing saved, the window's `default_size`) centred on the primary
// screen.
QRect SafePlace(const std::optional<WindowPlace>& saved, QSize default_size, QSize minimum,
                const QList<QRect>& screens);

// Places `window` where it was when it last closed (remembered in `preferences` as `name`), or
// centred on the screen the first time.
void RestorePlace(QWidget* window, const Preferences& preferences, const QString& name);
// Remembers where `window` is, for the next RestorePlace.
void RememberPlace(const QWidget* window, Preferences& preferences, const QString& name);

}  // namespace varnelle
