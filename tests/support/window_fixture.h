// Shared by the dialog tests: a main window started on a game folder made in the test, a
// snapshot of everything the user can see of the program state, and a way to act inside a
// modal dialog that a command opens.
#pragma once

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/main_window.h"

namespace varnelle::testing {

inline std::unique_ptr<Frmmain> StartMain(const std::string& game_folder,
                                          FileSystem* fs = nullptr) {
  AppContext context;
  if (fs) context.fs = fs;
  context.find_game_folder = [game_folder](FileSystem&) { return game_folder; };
  context.code_page = CodePage("windows-1252");
  auto window = std::make_unique<Frmmain>(context);
  window->Form_Load();
  return window;
}

// The program state and what the main window shows of it.
struct Snapshot {
  std::string BGpath, TargetFile, targetitem;
  bool save = false, close = false, exp = false;
  QStringList boxes;
  QString status;
  bool operator==(const Snapshot&) const = default;
};

inline Snapshot Take(const Frmmain& w) {
  Snapshot s{w.state.BGpath,
             w.state.TargetFile,
             w.state.targetitem,
             w.MNUsave->isEnabled(),
             w.MNUclose->isEnabled(),
             w.MNUexport->isEnabled(),
             {},
             w.StatusText()};
  for (int k = 0; k < 4; ++k) s.boxes << w.box(k)->Text();
  return s;
}

inline QStringList Entries(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Runs `command`, which shows a dialog of type D modally, and `act` on that dialog while it is
// open. A dialog that `act` leaves open is closed with its Cancel button, so the test goes on.
// Returns whether `act` ran.
template <class D>
bool WhileModal(const std::function<void()>& command, const std::function<void(D&)>& act) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    D* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<D*>(top); d && d->isVisible()) dialog = d;
    }
    if (!dialog) return;
    act(*dialog);
    ran = true;
    if (dialog->isVisible()) dialog->CmdCancel->click();
  });
  command();
  return ran;
}

}  // namespace varnelle::testing
