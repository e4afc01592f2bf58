/*
 * Builds the commands-list window: a read-only rich text view of fixed size with a single Close
 * menu entry. The constructor sizes the text view, fixes the window to its size hint so the menu
 * bar is included, places it at a fixed screen spot, and only then loads the document. Close hands
 * the focus back to the main window.
 */
#include "app/commands_window.h"

#include <QAction>
#include <QMenuBar>
#include <QTextCursor>
#include <QTextEdit>

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/rtf_reader.h"

namespace varnelle {
namespace {

// Twips, so the text area is 455 by 481 pixels: (6825 + 7) / 15 = 455 and (7215 + 7) / 15 = 481.
constexpr int kClientWidth = 6825;
constexpr int kClientHeight = 7215;
// The window's top-left corner on screen, at pixel (319, 41).
constexpr int kScreenLeft = 4785;
constexpr int kScreenTop = 615;

}  // namespace

FrmTextView::FrmTextView(Frmmain* main) : QMainWindow(nullptr), main_(main) {
  setObjectName(QStringLiteral("FrmTextView"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("BG Commands List"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  RtfDisplay = new QTextEdit(this);
  RtfDisplay->setObjectName(QStringLiteral("RtfDisplay"));
  RtfDisplay->setReadOnly(true);
  RtfDisplay->setAcceptRichText(true);
  RtfDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RtfDisplay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RtfDisplay->setFixedSize(Px(kClientWidth), Px(kClientHeight));
  setCentralWidget(RtfDisplay);

  MNUclose = new QAction(QStringLiteral("Close"), this);
  MNUclose->setObjectName(QStringLiteral("MNUclose"));
  menuBar()->addAction(MNUclose);
  connect(MNUclose, &QAction::triggered, this, &FrmTextView::MNUclose_Click);

  // A fixed border: the text area's size plus the menu bar.
  adjustSize();
  setFixedSize(sizeHint());
  setGeometry(Px(kScreenLeft), Px(kScreenTop), width(), height());

  Form_Load();
}

void FrmTextView::Form_Load() {
  // Without a main window, the real file system is used.
  FileSystem& fs = main_ ? main_->fs() : RealFileSystem();
  const Status loaded = LoadRtfFile(fs, kDocumentName, RtfDisplay->document());
  RtfDisplay->moveCursor(QTextCursor::Start);  // the reader starts at the top
  if (!loaded) {
    const QString message = QStringLiteral("Can't find Command.Rtf");
    // The error goes to the main window's box while that window still exists, and otherwise to a
    // box with no parent.
    if (main_) {
      main_->ErrorMSG(message);
    } else {
      ShowError(nullptr, message);
    }
  }
}

void FrmTextView::MNUclose_Click() {
  // Held in a guarded pointer, so the main window is raised only if it still exists and is
  // visible.
  QPointer<Frmmain> main = main_;
  close();
  if (main && main->isVisible()) {
    main->raise();
    main->activateWindow();
    // The control that had the focus in the main window gets it back.
    if (QWidget* last = main->focusWidget()) last->setFocus(Qt::ActiveWindowFocusReason);
  }
}

}  // namespace varnelle
