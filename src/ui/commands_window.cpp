#include "ui/commands_window.h"

#include <QAction>
#include <QMenuBar>
#include <QTextCursor>
#include <QTextEdit>

#include "documents/commands_document.h"
#include "ui/rtf_reader.h"
#include "ui/twips.h"

namespace varnelle {
namespace {

constexpr int kClientWidth = 6825;
constexpr int kClientHeight = 7215;
constexpr int kScreenLeft = 4785;
constexpr int kScreenTop = 615;

}  // namespace

CommandsWindow::CommandsWindow(QWidget* main, FileSystem& fs, Prompts& prompts,
                               const std::vector<std::string>& folders)
    : QMainWindow(nullptr), main_(main) {
  setObjectName(QStringLiteral("FrmTextView"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("BG Commands List"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

  text_ = new QTextEdit(this);
  text_->setObjectName(QStringLiteral("RtfDisplay"));
  text_->setAccessibleName(QStringLiteral("Commands list"));
  text_->setReadOnly(true);
  text_->setAcceptRichText(true);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Its default size is its smallest; the text takes whatever room the window gains.
  text_->setMinimumSize(Px(kClientWidth), Px(kClientHeight));
  setCentralWidget(text_);

  close_action_ = new QAction(QStringLiteral("Close"), this);
  close_action_->setObjectName(QStringLiteral("MNUclose"));
  close_action_->setShortcut(QKeySequence(Qt::Key_Escape));
  menuBar()->addAction(close_action_);
  connect(close_action_, &QAction::triggered, this, &CommandsWindow::CloseAndReturn);

  // The text area's size plus the menu bar.
  adjustSize();
  setMinimumSize(size());
  setGeometry(Px(kScreenLeft), Px(kScreenTop), width(), height());

  LoadDocument(fs, prompts, folders);
}

void CommandsWindow::LoadDocument(FileSystem& fs, Prompts& prompts,
                                  const std::vector<std::string>& folders) {
  const Result<std::string> path = FindCommandsDocument(fs, folders);
  if (!path) {
    prompts.ShowError(path.message());
    return;
  }
  // A document found that does not read as one is as good as none; the reason is said with it.
  const Status loaded = LoadRtfFile(fs, *path, text_->document());
  text_->moveCursor(QTextCursor::Start);  // the reader starts at the top
  if (!loaded) {
    prompts.ShowError("Can't find Command.Rtf: " + loaded.message());
  }
}

void CommandsWindow::CloseAndReturn() {
  QPointer<QWidget> main = main_;
  close();
  if (main && main->isVisible()) {
    main->raise();
    main->activateWindow();
    // The control that had the focus in the main window gets it back.
    if (QWidget* last = main->focusWidget()) last->setFocus(Qt::ActiveWindowFocusReason);
  }
}

}  // namespace varnelle
