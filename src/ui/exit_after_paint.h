// For the start-up benchmark: with VARNELLE_EXIT_AFTER_SHOW set, a program leaves as soon as its
// main window has been painted for the first time (no quit question, nothing else run, nothing
// torn down), so that whole processes can be timed from start to first picture.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdlib>

namespace varnelle {

class ExitAfterFirstPaint : public QObject {
 public:
  // Watches `window` when the benchmark asked for it; does nothing otherwise.
  explicit ExitAfterFirstPaint(QObject* window) {
    if (qEnvironmentVariableIsSet("VARNELLE_EXIT_AFTER_SHOW")) window->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    // The timer is the first to fire once the paint is over: whatever the paint itself asked to
    // run next comes after the first picture, and is not timed.
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, [] { std::_Exit(0); });
    return false;
  }
};

}  // namespace varnelle
