/*
 * Builds the main window and carries out its menu commands. The constructor lays out four labelled
 * text boxes in slot order, the status bar and the menu. Form_Load is called once, after
 * construction and before the window is shown. It sets the game folder and fills the string index
 * that LoadItemTexts and MNUsave_Click read, so it must run before any item is loaded. Opening,
 * importing and exporting go through modal dialogs given this window. Saving converts all four
 * boxes through the code page before anything is written.
 */
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>

#include "app/about_window.h"
#include "app/commands_window.h"
#include "app/message_boxes.h"
#include "items/item_refs.h"
#include "items/open_dialog.h"
#include "packages/export_dialog.h"
#include "packages/import_dialog.h"
#include "platform/file_toolkit.h"
#include "platform/game_folder.h"
#include "strings/dialogue_file.h"
#include "strings/save.h"

namespace varnelle {
namespace {

// Layout sizes in twips. Through Px the client area is 593 by 334 pixels ((8895 + 7) / 15 = 593,
// (5010 + 7) / 15 = 334), and the status bar is 25 pixels high.
constexpr int kClientWidth = 8895;
constexpr int kStatusTop = 5010;
constexpr int kStatusHeight = 375;

// A bold 9.75-point font. Its family list is tried in order, so a system without the first face
// falls back to the next one listed.
QFont LabelFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  font.setPointSizeF(9.75);
  font.setBold(true);
  return font;
}

// An etched line: a dark line with a light one beside it.
void EtchedLine(QWidget* parent, const QRect& twips, bool horizontal) {
  auto* line = new QFrame(parent);
  line->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  if (horizontal) {
    // Only the position and the length along the line come from twips; the thickness is a fixed 3
    // pixels. For {0, 4920, 8985, 0} the line sits at y 328 and is 599 pixels wide.
    line->setGeometry(Px(twips.x()), Px(twips.y()), Px(twips.width()), 3);
  } else {
    line->setGeometry(Px(twips.x()), Px(twips.y()), 3, Px(twips.height()));
  }
}

}  // namespace

Frmmain::Frmmain(AppContext context) : context_(std::move(context)) {
  setObjectName(QStringLiteral("Frmmain"));
  setWindowTitle(QStringLiteral("Varnelle"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // A context without a finder gets the real one, so Form_Load can always call it.
  if (!context_.find_game_folder) context_.find_game_folder = FindGameFolder;
  BuildControls();
  BuildMenu();
}

Frmmain::~Frmmain() = default;

void Frmmain::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(Px(kClientWidth), Px(kStatusTop));
  setCentralWidget(client);

  struct BoxSpec {
    const char* label_name;
    const char* label;
    QRect label_twips;
    const char* box_name;
    QRect box_twips;
    bool scrolls;
  };
  // The specs are in Slot order (unidentified name, identified name, unidentified description,
  // identified description). This makes boxes_[k] and box(k) match the slot numbers the rest of
  // the program uses.
  const BoxSpec specs[4] = {
      {"Label3",
       "Item Name - Unidentified:",
       {120, 120, 2625, 240},
       "TxtnameUnID",
       {120, 360, 4215, 375},
       false},
      {"Label4",
       "Item Name - Identified:",
       {4560, 120, 2340, 240},
       "TxtnameID",
       {4560, 360, 4215, 375},
       false},
      {"Label5",
       "Description - Unidentified:",
       {120, 840, 2700, 240},
       "TxtdescUnID",
       {120, 1080, 4215, 3735},
       true},
      {"Label6",
       "Description - Identified:",
       {4560, 840, 2415, 240},
       "TxtdescID",
       {4560, 1080, 4215, 3735},
       true},
  };
  const QFont label_font = LabelFont();
  for (int k = 0; k < 4; ++k) {
    const BoxSpec& s = specs[k];
    auto* label = new QLabel(QString::fromLatin1(s.label), client);
    label->setObjectName(QString::fromLatin1(s.label_name));
    label->setFont(label_font);
    label->move(Px(s.label_twips.x()), Px(s.label_twips.y()));
    label->adjustSize();

    auto* box = new ItemTextBox(client);
    box->setObjectName(QString::fromLatin1(s.box_name));
    box->setGeometry(Px(s.box_twips.x()), Px(s.box_twips.y()), Px(s.box_twips.width()),
                     Px(s.box_twips.height()));
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the two description boxes get a vertical scroll bar; the one-line name boxes show none.
    box->setVerticalScrollBarPolicy(s.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QString accessible = label->text();
    // Drops the last character, so "Item Name - Identified:" becomes "Item Name - Identified".
    accessible.chop(1);  // without the colon
    box->setAccessibleName(accessible);
    label->setBuddy(box);
    boxes_[static_cast<size_t>(k)] = box;
  }
  // Left column top to bottom, then the right column.
  setTabOrder(box(kNameUnidentified), box(kDescUnidentified));
  setTabOrder(box(kDescUnidentified), box(kNameIdentified));
  setTabOrder(box(kNameIdentified), box(kDescIdentified));
  box(kNameUnidentified)->setFocus();

  EtchedLine(client, {0, 0, 8985, 0}, true);
  EtchedLine(client, {0, 4920, 8985, 0}, true);
  EtchedLine(client, {4440, 0, 0, 4920}, false);

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StbItemName"));
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(Px(kStatusHeight));
  status_panel_ = new QLabel(bar);
  status_panel_->setObjectName(QStringLiteral("StbItemNamePanel1"));
  // At least 112 pixels wide: Px(1800) is 120, less 8.
  status_panel_->setMinimumWidth(Px(1800) - 8);
  bar->addWidget(status_panel_);
  ProgressBar1 = new QProgressBar(bar);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setFixedSize(Px(6975), Px(255));
  // As a permanent widget it stays at the right end of the bar, 465 by 17 pixels.
  bar->addPermanentWidget(ProgressBar1);
}

void Frmmain::BuildMenu() {
  auto make = [this](const char* name, const char* caption) {
    auto* action = new QAction(QString::fromLatin1(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("MNUfile"));
  MNUimport = make("MNUimport", "Import Item and Text...");
  MNUexport = make("MNUexport", "Export Item and Text...");
  MNUopen = make("MNUopen", "Open Item File...");
  MNUsave = make("MNUsave", "Save Item Text");
  MNUclose = make("MNUclose", "Close This Item File");
  MNUexit = make("MNUexit", "Exit");
  MNUCommands = make("MNUCommands", "BG Com List");
  MNUabout = make("MNUabout", "About");
  file->addAction(MNUimport);
  file->addAction(MNUexport);
  file->addSeparator()->setObjectName(QStringLiteral("mnuSpacer1"));
  file->addAction(MNUopen);
  file->addAction(MNUsave);
  file->addAction(MNUclose);
  file->addAction(MNUexit);
  bar->addAction(MNUCommands);
  bar->addAction(MNUabout);
  // These three start disabled; MNUclose_Click disables them again.
  MNUexport->setEnabled(false);
  MNUsave->setEnabled(false);
  MNUclose->setEnabled(false);

  connect(MNUimport, &QAction::triggered, this, &Frmmain::MNUimport_Click);
  connect(MNUexport, &QAction::triggered, this, &Frmmain::MNUexport_Click);
  connect(MNUopen, &QAction::triggered, this, &Frmmain::MNUopen_Click);
  connect(MNUsave, &QAction::triggered, this, &Frmmain::MNUsave_Click);
  connect(MNUclose, &QAction::triggered, this, &Frmmain::MNUclose_Click);
  // Exit goes through close(), so closeEvent asks for confirmation just as the title bar's close
  // button does.
  connect(MNUexit, &QAction::triggered, this, &QWidget::close);
  connect(MNUCommands, &QAction::triggered, this, &Frmmain::MNUCommands_Click);
  connect(MNUabout, &QAction::triggered, this, &Frmmain::MNUabout_Click);
}

void Frmmain::Form_Load() {
  // BGpath has to be set first, because DialoguePath on the next line builds the dialogue file's
  // path from it.
  state.BGpath = context_.find_game_folder(fs());
  auto built = BuildStringIndex(fs(), DialoguePath());
  if (built) {
    index_ = std::move(*built);
  } else {
    // On failure the index stays empty. Every string reference then misses in LoadItemTexts, and
    // each box shows "<NO TEXT>" without reading the dialogue file.
    index_ = StringIndex{};
    ErrorMSG(QString::fromStdString(built.message()));
  }
  // Sizes the window to its contents (client area plus menu and status bars) and then locks it at
  // that size.
  adjustSize();
  setFixedSize(sizeHint());
}

std::string Frmmain::DialoguePath() { return GameFile(fs(), state.BGpath, kDialogueFileName); }

void Frmmain::SetBoxesReadOnly(bool read_only) {
  for (ItemTextBox* b : boxes_) b->setReadOnly(read_only);
}

QString Frmmain::StatusText() const { return status_panel_->text(); }
void Frmmain::SetStatusText(const QString& text) { status_panel_->setText(text); }

void Frmmain::ErrorMSG(const QString& text) { ShowError(this, text); }
void Frmmain::Done() { ShowDone(this); }

// Returns false, leaving the boxes untouched, only when no file is chosen or its references can't
// be read. Failed text lookups still return true.
bool Frmmain::LoadItemTexts() {
  if (state.TargetFile.empty()) {
    ErrorMSG(QStringLiteral("Select a file"));
    return false;
  }
  auto refs = ReadItemRefs(fs(), state.TargetFile);
  if (!refs) {
    ErrorMSG(QString::fromStdString(refs.message()));
    return false;
  }
  const std::string dialogue = DialoguePath();
  bool lookup_failed = false;
  for (int k = 0; k < 4; ++k) {
    const int32_t strref = (*refs)[static_cast<size_t>(k)];
    // A reference the index doesn't know is shown as "<NO TEXT>" without any message.
    if (!index_.Has(strref)) {
      box(k)->SetText(QStringLiteral("<NO TEXT>"));
      continue;
    }
    auto text = ExtractText(fs(), dialogue, index_, strref);
    if (text) {
      // The stored bytes are decoded with the program's code page.
      box(k)->SetBytes(*text, codePage());
    } else {
      box(k)->SetText(QStringLiteral("<NO TEXT>"));
      // Only the first failing lookup is reported, so a bad dialogue file produces one message
      // rather than four.
      if (!lookup_failed) ErrorMSG(QString::fromStdString(text.message()));
      lookup_failed = true;
    }
  }
  return true;
}

void Frmmain::MNUsave_Click() {
  // Every text must fit the game's code page before anything is written.
  std::array<std::string, 4> texts;
  for (int k = 0; k < 4; ++k) {
    auto bytes = box(k)->Bytes(codePage());
    if (!bytes) {
      ErrorMSG(QStringLiteral("The %1 cannot be saved: %2. Nothing was saved.")
                   .arg(QString::fromLatin1(kSlotNames[static_cast<size_t>(k)]),
                        QString::fromStdString(bytes.message())));
      return;
    }
    texts[static_cast<size_t>(k)] = std::move(*bytes);
  }
  // The previous status text comes back after saving, whether or not the save worked.
  const QString before = StatusText();
  SetStatusText(QStringLiteral("WAIT...."));
  // Paints the label at once. SaveItemTexts runs on this thread, so without this "WAIT...." would
  // only appear after saving had finished.
  status_panel_->repaint();
  SaveOutcome outcome = SaveItemTexts(fs(), state.BGpath, state.TargetFile, texts, index_);
  SetStatusText(before);
  if (!outcome.status.ok()) {
    ErrorMSG(QString::fromStdString(outcome.status.message()));
    return;
  }
  QApplication::beep();
  Done();
}

void Frmmain::MNUimport_Click() {
  // A modal dialog on the stack: exec() returns once it closes, and the dialog is destroyed at the
  // end of this scope.
  FrmImport dialog(*this);
  dialog.exec();
}

void Frmmain::MNUexport_Click() {
  // A dialog left hidden by a failed export comes back as the user left it.
  if (!export_dialog_) export_dialog_ = new FrmExport(*this);
  export_dialog_->exec();
}

void Frmmain::MNUopen_Click() {
  FrmOpen dialog(*this);
  dialog.exec();
}

void Frmmain::MNUclose_Click() {
  // Clears the boxes and the status text only; the paths in state and the index keep their values.
  for (ItemTextBox* b : boxes_) b->SetText(QString());
  SetStatusText(QString());
  MNUsave->setEnabled(false);
  MNUclose->setEnabled(false);
  MNUexport->setEnabled(false);
}

// commands_window_ turns null once the window deletes itself on close, so the next call builds a
// fresh one.
void Frmmain::MNUCommands_Click() {
  // One commands list at a time; choosing the command again brings the open one back, even
  // from the task bar.
  if (!commands_window_) commands_window_ = new FrmTextView(this);
  // Clears only the minimized flag, keeping any other window state such as maximized.
  commands_window_->setWindowState(commands_window_->windowState() & ~Qt::WindowMinimized);
  commands_window_->show();
  commands_window_->raise();
  commands_window_->activateWindow();
}

// Null when no commands window exists, since the guarded pointer clears itself when that window is
// deleted.
FrmTextView* Frmmain::commandsWindow() const { return commands_window_.data(); }

void Frmmain::MNUabout_Click() {
  frmAbout about(this);
  about.exec();
}

// A close request, from Exit or from the title bar, is accepted only on a Yes answer; otherwise
// the window stays open.
void Frmmain::closeEvent(QCloseEvent* event) {
  if (AskYesNo(this, QStringLiteral("Exit Program"),
               QStringLiteral("Are you sure you want to quit ?"))) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace varnelle
