// Shared by the window tests: a main window started on a game folder made in the test, the
// controls found by the names the user's documents give them, a snapshot of everything the user
// can see of the program state, and a way to act inside a modal dialog that a command opens.
#pragma once

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "items/item_refs.h"
#include "support/scripted_prompts.h"
#include "ui/main_window.h"
#include "ui/picker_dialog.h"
#include "ui/preferences.h"
#include "ui/text_box.h"
#include "ui/twips.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace varnelle::testing {

// Settings of their own for each window a test starts, in a folder that goes with the tests.
inline std::shared_ptr<Preferences> FreshPreferences() {
  static QTemporaryDir folder;
  static int count = 0;
  return std::make_shared<Preferences>(
      folder.filePath(QStringLiteral("settings-%1.conf").arg(++count)));
}

// The context of a window in a test: the game registered in `game_folder`, no games found on
// the machine, an English user (an original game's texts in windows-1252), fresh settings, and
// the boxes shown through `prompts`.
inline AppContext TestContext(const std::string& game_folder, Prompts& prompts,
                              FileSystem* fs = nullptr) {
  AppContext context;
  if (fs) context.editor.fs = fs;
  context.editor.prompts = &prompts;
  context.editor.find_game_folder = [game_folder](FileSystem&) { return game_folder; };
  context.editor.find_installed_games = [](FileSystem&) { return std::vector<FoundGame>{}; };
  context.editor.layout_options.user_locale = "en_US";
  context.editor.layout_options.user_folder_roots.clear();
  context.preferences = FreshPreferences();
  // No spelling unless a test asks for it: the game's words are read in the background.
  context.dictionary_folders.clear();
  return context;
}

inline std::unique_ptr<MainWindow> StartMain(const std::string& game_folder, Prompts& prompts,
                                             FileSystem* fs = nullptr) {
  auto window = std::make_unique<MainWindow>(TestContext(game_folder, prompts, fs));
  window->LoadGame();
  return window;
}

// The texts of the boxes shown, one after the other, for a failure's message.
inline std::string AllShown(const ScriptedPrompts& prompts) {
  std::string all;
  for (const std::string& text : prompts.texts()) all += (all.empty() ? "" : " | ") + text;
  return all;
}

// A control by its name ("lblVersion"); the test stops when there is none.
template <class T>
T* Child(const QWidget& w, const char* name) {
  T* child = w.findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("no control %s", name);
  return child;
}

// A menu command of the main window, by its name ("MNUsave").
inline QAction* Action(const QWidget& w, const char* name) {
  QAction* action = w.findChild<QAction*>(QString::fromLatin1(name));
  if (!action) qFatal("no action %s", name);
  return action;
}

// One of the four text boxes, in slot order.
inline ItemTextBox* Box(const QWidget& w, int slot) {
  static const char* const kNames[] = {"TxtnameUnID", "TxtnameID", "TxtdescUnID", "TxtdescID"};
  return w.findChild<ItemTextBox*>(QString::fromLatin1(kNames[slot]));
}

// Panel 1 of the status bar.
inline QLabel* StatusPanel(const QWidget& w) {
  return w.findChild<QLabel*>(QStringLiteral("StbItemNamePanel1"));
}
inline QString StatusText(const QWidget& w) { return StatusPanel(w)->text(); }
// The sentence a command left over the status bar, whole; empty when none is shown.
inline QString StatusMessage(const QWidget& w) {
  auto* message = w.findChild<QLabel*>(QStringLiteral("StbMessage"));
  return message && !message->isHidden() ? message->toolTip() : QString();
}

// The controls of `window` that Tab stops at but a screen reader could not name: no accessible
// name, no label naming them (a buddy, which also gives them an Alt key), and no caption of
// their own. Each as "objectName (class)".
inline QStringList UnnamedControls(const QWidget& window) {
  QList<const QWidget*> labelled;
  for (const QLabel* label : window.findChildren<QLabel*>()) labelled << label->buddy();
  QStringList out;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&window)) continue;
    if (!w->accessibleName().isEmpty() || labelled.contains(w)) continue;
    if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
      continue;
    out << w->objectName() + QStringLiteral(" (") + w->metaObject()->className() + u')';
  }
  return out;
}

// What a text box shows: its text, or the placeholder of a missing text while it holds none.
inline QString Shown(const ItemTextBox* box) {
  return box->Text().isEmpty() ? box->placeholderText() : box->Text();
}

// Types `text` at the end of `box`, as the user would.
inline void TypeAtEnd(ItemTextBox* box, const QString& text) {
  box->moveCursor(QTextCursor::End);
  QTest::keyClicks(box, text);
}

// The program state and what the main window shows of it.
struct Snapshot {
  std::string game_folder, item_path, item_name;
  bool save = false, close = false, exp = false;
  QStringList boxes;
  QString status;
  bool operator==(const Snapshot&) const = default;
};

inline Snapshot Take(const MainWindow& w) {
  Snapshot s{w.game_folder(),
             w.item_path(),
             w.item_name(),
             Action(w, "MNUsave")->isEnabled(),
             Action(w, "MNUclose")->isEnabled(),
             Action(w, "MNUexport")->isEnabled(),
             {},
             StatusText(w)};
  for (int k = 0; k < 4; ++k) s.boxes << Shown(Box(w, k));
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
  // A timer of this call only: when the command opens no dialog, it goes with the call instead
  // of firing in a later test's dialog.
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    D* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<D*>(top); d && d->isVisible()) dialog = d;
    }
    if (!dialog) return;
    act(*dialog);
    ran = true;
    if (dialog->isVisible()) dialog->cancel_button()->click();
  });
  timer.start(0);
  command();
  return ran;
}

}  // namespace varnelle::testing
