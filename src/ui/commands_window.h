// CommandsWindow: the commands list, a window of its own beside the main window that shows the
// reference document "commands.rtf" from the working directory.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "platform/file_system.h"

class QAction;
class QTextEdit;

namespace varnelle {

class CommandsWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The document's name, resolved against the working directory the program was started in.
  static constexpr const char* kDocumentName = "commands.rtf";

  // A window with no owner: it stays when the main window closes. `main` is where a document that
  // cannot be loaded is reported, and gets the focus back on "Close". The window deletes itself
  // when closed.
  CommandsWindow(QWidget* main, FileSystem& fs);

  QTextEdit* text() const { return text_; }
  QAction* close_action() const { return close_action_; }

 public slots:
  // "Close" on the window's menu bar: the window goes and the main window gets the focus back.
  void CloseAndReturn();

 private:
  void LoadDocument(FileSystem& fs);

  QTextEdit* text_ = nullptr;
  QAction* close_action_ = nullptr;
  QPointer<QWidget> main_;
};

}  // namespace varnelle
