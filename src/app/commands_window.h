// FrmTextView: the commands list, a window of its own beside the main window that shows the
// reference document "commands.rtf" from the working directory.
#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QTextEdit;

namespace varnelle {

class Frmmain;

class FrmTextView : public QMainWindow {
  Q_OBJECT
 public:
  // The document's name, resolved against the working directory the program was started in.
  static constexpr const char* kDocumentName = "commands.rtf";

  // A window with no owner: it stays when the main window closes. `main` reports a document
  // that cannot be loaded and gets the focus back on "Close". The window deletes itself when
  // closed.
  explicit FrmTextView(Frmmain* main);

  QTextEdit* RtfDisplay = nullptr;
  QAction* MNUclose = nullptr;

 public slots:
  void MNUclose_Click();

 private:
  void Form_Load();

  QPointer<Frmmain> main_;
};

}  // namespace varnelle
