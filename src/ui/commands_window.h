// CommandsWindow: the commands list, a window of its own beside the main window that shows the
// reference document "commands.rtf", found in the working directory, beside the program or in
// its installed data folder.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <string>
#include <vector>

#include "editor/prompts.h"
#include "platform/file_system.h"

class QAction;
class QTextEdit;

namespace varnelle {

class CommandsWindow : public QMainWindow {
  Q_OBJECT
 public:
  // A window with no owner: it stays when the main window closes. It shows the document of the
  // first of `folders` that holds one; a document that cannot be found or loaded is reported
  // through `prompts`. `main` gets the focus back on "Close". The window deletes itself when
  // closed.
  CommandsWindow(QWidget* main, FileSystem& fs, Prompts& prompts,
                 const std::vector<std::string>& folders);

  QTextEdit* text() const { return text_; }
  QAction* close_action() const { return close_action_; }

 public slots:
  // "Close" on the window's menu bar: the window goes and the main window gets the focus back.
  void CloseAndReturn();

 private:
  void LoadDocument(FileSystem& fs, Prompts& prompts, const std::vector<std::string>& folders);

  QTextEdit* text_ = nullptr;
  QAction* close_action_ = nullptr;
  QPointer<QWidget> main_;
};

}  // namespace varnelle
