/*
 * Runs the main editing window around an Editor that holds the open item, the game and the
 * language. The window shows the item's four texts in boxes, with a status bar, menus and a
 * dockable game view. Each command goes to an Editor method, often with a callback that runs a
 * modal dialog. The Editor reports back through the listener set in the constructor, and
 * ShowChanges turns its change bits into box texts, menu states and status updates. The
 * filling_boxes_ flag keeps text the window writes into the boxes from being reported back as
 * typing. LoadGame must follow construction: it fixes the smallest size, restores the window's
 * place and indexes the table.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "documents/commands_document.h"
#include "editor/all_languages.h"
#include "editor/tidy_whitespace.h"
#include "items/item_refs.h"
#include "strings/dialogue_file.h"
#include "ui/about_window.h"
#include "ui/all_languages_dialog.h"
#include "ui/anchored_layout.h"
#include "ui/commands_window.h"
#include "ui/export_dialog.h"
#include "ui/game_folder_dialog.h"
#include "ui/game_item_dialog.h"
#include "ui/game_view_panel.h"
#include "ui/history_dialog.h"
#include "ui/import_dialog.h"
#include "ui/mod_export_dialog.h"
#include "ui/open_dialog.h"
#include "ui/picker_widgets.h"
#include "ui/preferences.h"
#include "ui/status_sentence.h"
#include "ui/text_box.h"
#include "ui/twips.h"
#include "ui/window_place.h"
#include "ui/writing_help.h"

namespace varnelle {
namespace {

// Sizes in the units Px turns into pixels: the client area's width, where the status bar begins,
// and the bar's height.
constexpr int kClientWidth = 8895;
constexpr int kStatusTop = 5010;
constexpr int kStatusHeight = 375;
// The main window's name among the places remembered.
const QString kPlaceName = QStringLiteral("main");

// Qt tries the families in the order given and uses the first one installed, so the same bold
// 9.75-point caption font works across platforms.
QFont LabelFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  font.setPointSizeF(9.75);
  font.setBold(true);
  return font;
}

// An etched line: a dark line with a light one beside it.
void EtchedLine(AnchoredLayout* layout, const QRect& twips, bool horizontal, Follow follow) {
  auto* line = new QFrame;
  line->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->Place(line,
                horizontal ? QRect(Px(twips.x()), Px(twips.y()), Px(twips.width()), 3)
                           : QRect(Px(twips.x()), Px(twips.y()), 3, Px(twips.height())),
                follow);
}

// A note on one line, cut short with "…" when it is wider than the label; the whole note is its
// tool tip.
class NoteLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Elides at once, because a new note need not come with a resize that would elide it.
  void SetNote(const QString& text, const QString& whole) {
    text_ = text;
    setToolTip(whole);
    setAccessibleDescription(whole);
    Elide();
  }

 protected:
  // The elided text depends on the width, so each resize cuts the note again.
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Elide();
  }

 private:
  // Elides from text_, the full note, not from the label's current text, so a label that grows
  // shows again the characters it had cut.
  void Elide() { setText(fontMetrics().elidedText(text_, Qt::ElideRight, width())); }
  QString text_;
};

}  // namespace

// The editing context is filled in before the Editor is made from it. The preferences come from
// the context, or are fresh when the context has none.
MainWindow::MainWindow(AppContext context) : context_(std::move(context)) {
  setObjectName(QStringLiteral("Frmmain"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  preferences_ = context_.preferences ? context_.preferences : std::make_shared<Preferences>();
  EditorContext& editing = context_.editor;
  // Prompts fall back to the window's own only when the caller gave none.
  if (!editing.prompts) editing.prompts = &window_prompts_;
  editing.settings = preferences_.get();
  // An empty working or home folder is taken from Qt's current and home paths.
  if (editing.working_directory.empty()) editing.working_directory = PathBytes(QDir::currentPath());
  if (editing.home_folder.empty()) editing.home_folder = PathBytes(QDir::homePath());
  // The check before a mod's export reads the dictionaries and words the window's checks read.
  editing.dictionary_folders = context_.dictionary_folders;
  editing.settings_folder = preferences_->Folder();
  editor_ = std::make_unique<Editor>(editing);

  // The boxes come first: the writing help attaches to them just below, and ShowChanges reads
  // them.
  CreateBoxes();
  WritingHelpContext writing;
  writing.fs = &fs();
  writing.settings_folder = preferences_->Folder();
  writing_help_ = new WritingHelpView(
      *editor_, MakeHunspellSource(fs(), context_.dictionary_folders), std::move(writing), this);
  // Box k is attached as slot k, the same index the Editor uses for texts.
  for (int k = 0; k < 4; ++k) writing_help_->Attach(box(k), k);
  // The findings count is redone whenever the writing help's words change, not only when a text
  // does.
  connect(writing_help_, &WritingHelpView::WordsChanged, this, &MainWindow::UpdateFindings);
  CreateStatusBar();
  // Before CreateMenus, which puts the dock's own action in the View menu.
  CreateGameView();
  CreateActions();
  CreateMenus();
  // Set only after every widget that ShowChanges touches exists.
  editor_->SetListener([this](unsigned changes) { ShowChanges(changes); });
  // Shows the title, the command states and the language menu at once, without waiting for the
  // Editor's first change.
  ShowChanges(kTitleChanged | kCommandsChanged | kLanguagesChanged);
}

MainWindow::~MainWindow() {
  // The window's own widgets lose the focus while QWidget takes them down, after this object is
  // no longer a main window: it must hear nothing of it.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  // The dock's action stops calling GameViewToggled, which would otherwise write preferences and
  // resize a window being taken down.
  disconnect(game_view_toggled_);
}

// Each spec's index is the box's slot; the code compares k with kNameUnidentified and
// kNameIdentified, so the order of specs must match the slot constants.
void MainWindow::CreateBoxes() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  // Drawn for its default size, which is also its smallest. As the window grows the two columns
  // share the width; the names keep their height and the descriptions take the rest.
  auto* layout = new AnchoredLayout(client, QSize(Px(kClientWidth), Px(kStatusTop)));
  setCentralWidget(client);

  struct BoxSpec {
    const char* label_name;
    const char* label;
    QRect label_twips;
    const char* box_name;
    QRect box_twips;
    bool scrolls;
    double column;  // the share of the extra width before the column: 0 left, 0.5 right
  };
  // Positions are x, y, width, height in the units Px converts; the right column begins at 4560,
  // past the left boxes' right edge at 120 + 4215 = 4335.
  const BoxSpec specs[4] = {
      {"Label3",
       "Item Name - Unidentified:",
       {120, 120, 2625, 240},
       "TxtnameUnID",
       {120, 360, 4215, 375},
       false,
       0},
      {"Label4",
       "Item Name - Identified:",
       {4560, 120, 2340, 240},
       "TxtnameID",
       {4560, 360, 4215, 375},
       false,
       0.5},
      {"Label5",
       "Description - Unidentified:",
       {120, 840, 2700, 240},
       "TxtdescUnID",
       {120, 1080, 4215, 3735},
       true,
       0},
      {"Label6",
       "Description - Identified:",
       {4560, 840, 2415, 240},
       "TxtdescID",
       {4560, 1080, 4215, 3735},
       true,
       0.5},
  };
  const QFont label_font = LabelFont();
  for (int k = 0; k < 4; ++k) {
    const BoxSpec& s = specs[k];
    auto* label = new QLabel(QString::fromLatin1(s.label), client);
    label->setObjectName(QString::fromLatin1(s.label_name));
    label->setFont(label_font);
    label->move(Px(s.label_twips.x()), Px(s.label_twips.y()));
    // The label is sized to its text before its geometry is handed to the layout.
    label->adjustSize();
    // A label stays above its box: the names above keep their height.
    layout->Place(label, label->geometry(), {s.column, s.column, 0, 0});

    auto* text_box = new ItemTextBox(client);
    text_box->setObjectName(QString::fromLatin1(s.box_name));
    // The four follow values move the left, right, top and bottom edges by those shares of the
    // extra size. With 200 extra pixels, the left box's right edge moves 100. The right box moves
    // 100 and widens by 100. Only descriptions take extra height.
    layout->PlaceInTwips(text_box, s.box_twips,
                         {s.column, s.column + 0.5, 0, s.scrolls ? 1.0 : 0.0});
    text_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_box->setVerticalScrollBarPolicy(s.scrolls ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    QString accessible = label->text();
    // Every caption in specs ends with a colon; "Item Name - Identified:" gives the accessible
    // name "Item Name - Identified".
    accessible.chop(1);  // without the colon
    text_box->setAccessibleName(accessible);
    label->setBuddy(text_box);
    // The other items that show this text, from the caption to the box's right edge.
    auto* note = new NoteLabel(client);
    // The note's font is 85% of the label's default size.
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    // For example "lblSharedTxtnameID", made from the box's name.
    note->setObjectName(QStringLiteral("lblShared") + QString::fromLatin1(s.box_name));
    note->setAccessibleName(QStringLiteral("Other items showing the ") + accessible);
    // The note starts 120 units right of its caption and runs to the box's right edge. For the
    // right name box that is 4560 + 4215 = 8775 units. The width is held at no less than 0.
    const int note_left = label->geometry().right() + Px(120);
    layout->Place(note,
                  QRect(note_left, label->y(),
                        std::max(0, Px(s.box_twips.x() + s.box_twips.width()) - note_left),
                        label->height()),
                  {s.column, s.column + 0.5, 0, 0});
    // ShowSharingNotes casts these entries back to NoteLabel; each one is made as a NoteLabel just
    // above.
    sharing_notes_[static_cast<size_t>(k)] = note;
    connect(text_box, &QTextEdit::textChanged, this, &MainWindow::BoxTextChanged);
    // Slots 0 and 1, the names, are single-line; the descriptions wrap.
    text_box->SetSingleLine(k == kNameUnidentified || k == kNameIdentified);
    boxes_[static_cast<size_t>(k)] = text_box;
  }
  // The byte count follows the box the user is in.
  connect(qApp, &QApplication::focusChanged, this, &MainWindow::FocusChanged);
  // Left column top to bottom, then the right column.
  setTabOrder(box(kNameUnidentified), box(kDescUnidentified));
  setTabOrder(box(kDescUnidentified), box(kNameIdentified));
  setTabOrder(box(kNameIdentified), box(kDescIdentified));
  box(kNameUnidentified)->setFocus();

  // The top line spans the width, and the one at 4920 moves down with the bottom edge to stay
  // above the status bar.
  EtchedLine(layout, {0, 0, kClientWidth, 0}, true, {0, 1, 0, 0});
  EtchedLine(layout, {0, 4920, kClientWidth, 0}, true, {0, 1, 1, 1});
  // The divider at 4440 sits in the gap between the columns and moves half the extra width, as
  // their shared edge does.
  EtchedLine(layout, {4440, 0, 0, 4920}, false, {0.5, 0.5, 0, 1});
}

// The panel and the message both stretch, but only one is shown at a time. Findings and the gauge
// are permanent widgets on the right.
void MainWindow::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StbItemName"));
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(Px(kStatusHeight));
  status_panel_ = new QLabel(bar);
  status_panel_->setObjectName(QStringLiteral("StbItemNamePanel1"));
  // The panel keeps at least 1800 units less 8 pixels before the permanent widgets take their
  // room.
  status_panel_->setMinimumWidth(Px(1800) - 8);
  bar->addWidget(status_panel_, 1);
  // What a command just did; it covers the panel and the gauge while it is shown, and never
  // widens the window.
  status_message_ = new StatusSentence(Px(kClientWidth) - 16, bar);
  status_message_->setObjectName(QStringLiteral("StbMessage"));
  status_message_->hide();
  bar->addWidget(status_message_, 1);
  // The gauge of the box being edited: its text's bytes against the game's limit.
  progress_bar_ = new QProgressBar(bar);
  progress_bar_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_bar_->setAccessibleName(QStringLiteral("Text length"));
  progress_bar_->setTextVisible(false);
  // The gauge runs from 0 to the game's string limit; UpdateByteCount sets its value.
  progress_bar_->setRange(0, static_cast<int>(kMaxStringLength));
  progress_bar_->setValue(0);
  // The gauge takes 6975 − 1200 = 5775 units, and the findings label beside it takes the other
  // 1200 less 8 pixels.
  progress_bar_->setFixedSize(Px(6975 - 1200), Px(255));
  // How many findings the open item's texts have; its tool tip lists them.
  findings_label_ = new QLabel(bar);
  findings_label_->setObjectName(QStringLiteral("StbFindings"));
  findings_label_->setFixedWidth(Px(1200) - 8);
  bar->addPermanentWidget(findings_label_);
  bar->addPermanentWidget(progress_bar_);
}

void MainWindow::CreateActions() {
  // "&" marks the letter Alt reaches a command by.
  auto make = [this](const char* name, const char* caption, auto slot,
                     const QList<QKeySequence>& keys = {}) {
    auto* action = new QAction(QString::fromLatin1(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  auto ctrl = [](Qt::Key key) { return QList<QKeySequence>{QKeySequence(Qt::CTRL | key)}; };
  import_action_ =
      make("MNUimport", "&Import Item and Text...", &MainWindow::ImportItem, ctrl(Qt::Key_I));
  export_action_ =
      make("MNUexport", "&Export Item and Text...", &MainWindow::ExportItem, ctrl(Qt::Key_E));
  export_mod_action_ = make("MNUexportmod", "Export as Mo&d...", &MainWindow::ExportItemAsMod);
  // The platform's standard bindings may give several shortcuts for one command.
  open_action_ = make("MNUopen", "&Open Item File...", &MainWindow::ChooseItemFile,
                      QKeySequence::keyBindings(QKeySequence::Open));
  open_game_item_action_ = make("MNUopengame", "Open Ga&me Item...", &MainWindow::ChooseGameItem,
                                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)});
  game_action_ = make("MNUgame", "&Game Folder...", &MainWindow::ChooseGame);
  save_action_ = make("MNUsave", "&Save Item Text", &MainWindow::SaveItem,
                      QKeySequence::keyBindings(QKeySequence::Save));
  close_action_ = make("MNUclose", "&Close This Item File", &MainWindow::CloseItem,
                       QKeySequence::keyBindings(QKeySequence::Close));
  // Exit closes the window, so closeEvent runs and may refuse.
  exit_action_ =
      make("MNUexit", "E&xit", &QWidget::close, QKeySequence::keyBindings(QKeySequence::Quit));
  commands_action_ = make("MNUCommands", "&BG Com List", &MainWindow::ShowCommandsList);
  about_action_ = make("MNUabout", "&About", &MainWindow::ShowAbout);
  findings_action_ = make("MNUfindings", "&Findings...", &MainWindow::ShowFindings);
  all_languages_action_ =
      make("MNUalllanguages", "&All Languages...", &MainWindow::ShowAllLanguages);
  history_action_ = make("MNUhistory", "&History...", &MainWindow::ShowHistory, ctrl(Qt::Key_H));
  tidy_action_ = make("MNUtidy", "Tidy &Whitespace", &MainWindow::TidyWhitespace);
}

// The dock starts hidden; LoadGame shows it when the preferences remember it shown.
void MainWindow::CreateGameView() {
  game_view_dock_ = new QDockWidget(QStringLiteral("Game View"), this);
  game_view_dock_->setObjectName(QStringLiteral("dockGameView"));
  game_view_dock_->setAccessibleName(QStringLiteral("Game View"));
  game_view_ = new GameViewPanel(*editor_, game_view_dock_);
  game_view_dock_->setWidget(game_view_);
  addDockWidget(Qt::RightDockWidgetArea, game_view_dock_);
  game_view_dock_->hide();
  // The dock's own action: its close button unchecks it too.
  game_view_action_ = game_view_dock_->toggleViewAction();
  game_view_action_->setObjectName(QStringLiteral("MNUgameview"));
  game_view_action_->setText(QStringLiteral("&Game View"));
  // The check mark matches the hidden dock before the toggled connection is made, so nothing is
  // remembered during setup.
  game_view_action_->setChecked(false);
  game_view_toggled_ =
      connect(game_view_action_, &QAction::toggled, this, &MainWindow::GameViewToggled);
}

// This also runs when LoadGame shows the dock, which records it as shown again.
void MainWindow::GameViewToggled(bool shown) {
  // The window closing hides the view with it: that is no choice of the user's.
  if (closing_) return;
  preferences_->RememberGameViewShown(shown);
  // Drawn first: the view is as wide as the game's panel.
  RedrawGameView();
  // Docked, it stands beside the boxes, which keep their smallest width.
  if (!smallest_size_.isValid() || game_view_dock_->isFloating()) return;
  // A maximized or full-screen window only gets a new minimum, not a new size.
  const bool resizable = !isMaximized() && !isFullScreen();
  if (shown) {
    // With a smallest width of 600 and a dock hint of 250, the minimum becomes 850, and a narrower
    // window grows to 850.
    const int beside = std::max(game_view_dock_->sizeHint().width(),
                                game_view_dock_->minimumSizeHint().width());
    setMinimumSize(smallest_size_ + QSize(beside, 0));
    if (resizable) resize(std::max(width(), minimumWidth()), height());
  } else {
    setMinimumSize(smallest_size_);
    // It gives back the width it took.
    if (resizable) resize(std::max(width() - game_view_dock_->width(), minimumWidth()), height());
  }
}

// Draws only while the view is checked, for the box that last had the focus.
void MainWindow::RedrawGameView() {
  if (game_view_ && game_view_action_->isChecked()) game_view_->Show(caret_slot_);
}

// The Editor works out the replacements; an empty sentence means there was nothing to tidy.
void MainWindow::TidyWhitespace() {
  const TidyEdit edit = varnelle::TidyWhitespace(*editor_);
  if (edit.sentence.empty()) return;
  for (const BoxReplacement& r : edit.replacements) {
    // One edit of the box's own, which its undo takes back; the box tells the editor as it
    // tells it of typing.
    QTextCursor cursor(box(r.slot)->document());
    cursor.beginEditBlock();
    // The offsets count UTF-16 units, the units QTextCursor positions use.
    cursor.setPosition(static_cast<int>(r.utf16_begin));
    cursor.setPosition(static_cast<int>(r.utf16_end), QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromStdString(r.text));
    cursor.endEditBlock();
  }
  // Said after all replacements, so their change notices come before the note.
  editor_->SayNote(edit.sentence);
}

void MainWindow::CreateMenus() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("MNUfile"));
  file->addAction(import_action_);
  file->addAction(export_action_);
  file->addAction(export_mod_action_);
  file->addSeparator()->setObjectName(QStringLiteral("mnuSpacer1"));
  file->addAction(open_action_);
  file->addAction(open_game_item_action_);
  file->addAction(save_action_);
  file->addAction(history_action_);
  file->addAction(close_action_);
  file->addAction(game_action_);
  file->addAction(exit_action_);
  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("MNUedit"));
  // The Insert Token menu inserts into the box that has the focus, or into the unidentified name
  // box when no box has it.
  insert_token_menu_ = writing_help_->InsertTokenMenu(edit, [this]() -> QTextEdit* {
    ItemTextBox* focused = BoxOf(focusWidget());
    return focused ? focused : box(kNameUnidentified);
  });
  edit->addMenu(insert_token_menu_);
  edit->addAction(findings_action_);
  edit->addAction(tidy_action_);
  language_menu_ = bar->addMenu(QStringLiteral("&Language"));
  language_menu_->setObjectName(QStringLiteral("MNUlanguage"));
  languages_ = new QActionGroup(this);
  languages_->setExclusive(true);
  // The group is exclusive, so choosing a language unchecks the last one before ChooseLanguage
  // reaches the Editor.
  connect(languages_, &QActionGroup::triggered, this, &MainWindow::ChooseLanguage);
  FillLanguageMenu();
  // After Language, as in the Windows face.
  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("MNUview"));
  view->addAction(game_view_action_);
  bar->addAction(commands_action_);
  bar->addAction(about_action_);
}

// Does nothing until CreateMenus has made the menu.
void MainWindow::FillLanguageMenu() {
  if (!language_menu_) return;
  // Later, not now: the menu is filled again from within the action the user chose.
  for (QAction* action : languages_->actions()) {
    languages_->removeAction(action);
    action->deleteLater();
  }
  language_menu_->clear();
  const std::vector<LanguageChoice> choices = editor_->LanguageChoices();
  // With no choices the menu is disabled and has no All Languages entry. ShowChanges calls
  // ShowCommandStates after this, so when commands changed too, states.languages has the last word
  // on enabling.
  language_menu_->setEnabled(!choices.empty());
  for (const LanguageChoice& choice : choices) {
    auto* action = new QAction(PathText(choice.caption), languages_);
    // The locale travels in the action's data and is read back by ChooseLanguage.
    action->setData(PathText(choice.locale));
    action->setCheckable(true);
    action->setChecked(choice.checked);
    language_menu_->addAction(action);
  }
  if (choices.empty()) return;
  language_menu_->addSeparator();
  language_menu_->addAction(all_languages_action_);
}

void MainWindow::ChooseLanguage(QAction* action) {
  editor_->ChooseLanguage(PathBytes(action->data().toString()));
}

void MainWindow::ShowAllLanguages() {
  if (!AllLanguagesAvailable(*editor_)) return;
  // Made once and kept; each later call redraws and raises the same dialog.
  if (!all_languages_) all_languages_ = new AllLanguagesDialog(this, *editor_);
  all_languages_->Redraw();
  all_languages_->show();
  all_languages_->raise();
  all_languages_->activateWindow();
}

// The smallest size is set before the dock is shown, because showing it runs GameViewToggled,
// which widens the window from smallest_size_. RestorePlace comes last and sets the remembered
// geometry over both.
void MainWindow::LoadGame(Indexing when) {
  editor_->LoadGame();
  // The layout drawn for the window is its default size and its smallest; it opens where it
  // was when it last closed.
  adjustSize();
  setMinimumSize(size());
  smallest_size_ = size();
  // The game view beside the boxes as it was when the window last closed.
  if (preferences_->GameViewShown()) game_view_dock_->show();
  RestorePlace(this, *preferences_, kPlaceName);
  if (when == Indexing::kNow) {
    IndexTable();
    writing_help_->Begin();
  } else {
    // The first paint needs no string: the table is indexed right after it, before anything
    // the user does (every command that needs the index also asks for it), and the speller and
    // the game's words are read away from the window.
    paint_then_index_ = true;
  }
}

// Uses the same import dialog as the Import command when the Editor needs one.
void MainWindow::OpenCommandLineFile() {
  editor_->OpenCommandLineFile(
      [this](const ImportStart& start, const std::function<bool(const ImportForm&)>& import) {
        RunImportDialog(start, import);
      });
}

void MainWindow::IndexTable() { editor_->IndexTable(); }

// The flag is cleared before queuing, so only the first paint starts indexing. The zero-delay
// timer runs the work after this paint returns.
void MainWindow::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (paint_then_index_) {
    paint_then_index_ = false;
    QTimer::singleShot(0, this, [this] {
      IndexTable();
      writing_help_->Begin();
    });
  }
}

// Each bit in changes chooses an update. For example, kItemChanged alone updates the writing help,
// the findings, the game view and the sharing notes. The byte count and the box checks below run
// on every call.
void MainWindow::ShowChanges(unsigned changes) {
  const Editor& e = *editor_;
  if (changes & kGameChanged) {
    writing_help_->UseGame();
  }
  if (changes & kLanguagesChanged) FillLanguageMenu();
  if (changes & kItemChanged) writing_help_->UseItem();
  if (changes & kTextsReplaced) {
    // While set, BoxTextChanged ignores the boxes' signals; the Editor is told here instead, as a
    // fill and not as typing.
    filling_boxes_ = true;
    for (int k = 0; k < 4; ++k) {
      // TextReplaced(k) is slot k's own bit, so only replaced boxes are written.
      if (!(changes & TextReplaced(k))) continue;
      if (e.ShowsMissingText(k)) {
        box(k)->ShowMissingText();
      } else {
        box(k)->SetText(QString::fromStdString(e.Text(k)));
      }
      // The Editor is told what the box now holds, read back from it rather than the string it
      // gave.
      editor_->TextChanged(k, box(k)->Text().toStdString(), TextSource::kFill);
      writing_help_->TextChanged(box(k));
    }
    filling_boxes_ = false;
  }
  for (int k = 0; k < 4; ++k) {
    // A missing text that was saved is a text like any other.
    if (box(k)->HasPlaceholder() && !e.TextIsMissing(k)) box(k)->DropPlaceholder();
    // Undoing back to a text the editor holds as not edited (the one saved) is no edit.
    if (!e.Edited(k) && box(k)->document()->isModified()) box(k)->document()->setModified(false);
  }
  if (changes & (kTextsReplaced | kItemChanged)) UpdateFindings();
  if (changes & (kTextsReplaced | kItemChanged | kGameChanged)) RedrawGameView();
  if (changes & (kSharingChanged | kItemChanged)) ShowSharingNotes();
  if (changes & kCommandsChanged) ShowCommandStates();
  if (all_languages_ && all_languages_->isVisible() && (changes & kAllLanguagesRedraw)) {
    all_languages_->Redraw();
  }
  if (changes & kTitleChanged) setWindowTitle(QString::fromStdString(e.Title()));
  if (changes & kStatusChanged) {
    status_panel_->setText(QString::fromStdString(e.StatusPanel()));
    ShowStatusMessage();
    // repaint paints the panel at once instead of queuing it.
    status_panel_->repaint();
  }
  UpdateByteCount();
}

void MainWindow::ShowCommandStates() {
  const CommandStates states = editor_->Commands();
  // The boxes become read-only rather than disabled when the texts cannot be edited.
  for (ItemTextBox* b : boxes_) b->setReadOnly(!states.texts_editable);
  export_action_->setEnabled(states.export_item);
  export_mod_action_->setEnabled(states.export_mod);
  save_action_->setEnabled(states.save);
  close_action_->setEnabled(states.close);
  findings_action_->setEnabled(states.findings);
  history_action_->setEnabled(states.history);
  tidy_action_->setEnabled(states.texts_editable);
  all_languages_action_->setEnabled(AllLanguagesAvailable(*editor_));
  if (insert_token_menu_) insert_token_menu_->menuAction()->setEnabled(states.insert_token);
  if (language_menu_) language_menu_->setEnabled(states.languages);
}

bool MainWindow::OpenItem(const std::string& path, const std::string& name) {
  return editor_->OpenItem(path, name);
}

// With no message, the normal widgets return only if the sentence was showing. With a message, the
// sentence and its path replace the panel, the gauge and the findings label.
void MainWindow::ShowStatusMessage() {
  const std::optional<StatusMessage>& message = editor_->Message();
  if (!message) {
    if (!status_message_ || status_message_->isHidden()) return;
    status_message_->hide();
    status_message_->ClearSentence();
    status_panel_->show();
    progress_bar_->show();
    findings_label_->show();
    return;
  }
  status_message_->SetSentence(QString::fromStdString(message->text),
                               QString::fromStdString(message->path));
  status_panel_->hide();
  progress_bar_->hide();
  findings_label_->hide();
  status_message_->show();
}

// The widget itself or any widget inside a box counts as that box; a null widget gives nullptr.
ItemTextBox* MainWindow::BoxOf(const QWidget* w) const {
  for (ItemTextBox* b : boxes_) {
    if (w && (w == b || b->isAncestorOf(w))) return b;
  }
  return nullptr;
}

// Matches the same way as BoxOf but gives the slot number, so the result can go to the Editor.
std::optional<int> MainWindow::SlotOf(const QWidget* w) const {
  for (int k = 0; k < 4; ++k) {
    if (w && (w == box(k) || box(k)->isAncestorOf(w))) return k;
  }
  return std::nullopt;
}

void MainWindow::UpdateByteCount() {
  if (!progress_bar_) return;
  // Focus outside the boxes gives no slot.
  const ByteCount count = editor_->ByteCountOf(SlotOf(focusWidget()));
  // Empty text from the Editor clears the gauge, its tip and its description.
  if (count.text.empty()) {
    progress_bar_->setValue(0);
    progress_bar_->setTextVisible(false);
    progress_bar_->setToolTip(QString());
    progress_bar_->setAccessibleDescription(QString());
    return;
  }
  const QString text = QString::fromStdString(count.text);
  progress_bar_->setValue(static_cast<int>(count.gauge));
  // The bar's text is cut to its width less 8 pixels; the full text is in the tool tip.
  progress_bar_->setFormat(
      progress_bar_->fontMetrics().elidedText(text, Qt::ElideRight, progress_bar_->width() - 8));
  progress_bar_->setTextVisible(true);
  progress_bar_->setToolTip(text);
  progress_bar_->setAccessibleDescription(text);  // what a screen reader says of the gauge
}

void MainWindow::BoxTextChanged() {
  if (filling_boxes_) return;
  // The sender is a box's document signal; a sender that is no box leaves the texts alone but
  // still updates the findings and the count.
  if (const std::optional<int> slot = SlotOf(qobject_cast<QWidget*>(sender()))) {
    editor_->TextChanged(*slot, box(*slot)->Text().toStdString(), TextSource::kUser);
    writing_help_->TextChanged(box(*slot));
    // The game view follows typing only in the box it shows.
    if (*slot == caret_slot_) RedrawGameView();
  }
  UpdateFindings();
  UpdateByteCount();
}

void MainWindow::FocusChanged(QWidget* old, QWidget* now) {
  ItemTextBox* from = BoxOf(old);
  ItemTextBox* to = BoxOf(now);
  // Focus moves that neither leave nor reach a box change nothing.
  if (!from && !to) return;
  // Moving on to another box is moving on from the last command's message.
  if (from && to && from != to) editor_->MovedToAnotherBox();
  // caret_slot_ changes only when a box gains the focus, so leaving for a menu keeps the game view
  // on the last box.
  if (const std::optional<int> slot = SlotOf(to); slot && *slot != caret_slot_) {
    caret_slot_ = *slot;
    RedrawGameView();
  }
  UpdateByteCount();
}

void MainWindow::SaveItem() { (void)editor_->Save(); }

// The Editor calls back with the starting values and a function that does the import, and both are
// handed to the dialog.
void MainWindow::ImportItem() {
  editor_->ImportItem(
      std::string(),
      [this](const ImportStart& start, const std::function<bool(const ImportForm&)>& import) {
        RunImportDialog(start, import);
      });
}

void MainWindow::RunImportDialog(const ImportStart& start,
                                 const std::function<bool(const ImportForm&)>& import) {
  ImportDialog dialog(this, fs(), prompts(), start, import);
  dialog.exec();
}

void MainWindow::ExportItem() {
  editor_->ExportItem(
      [this](const std::string& start, const std::function<bool(const std::string&)>& export_to) {
        // The dialog also gets a way to ask the Editor what exporting to a folder would target.
        ExportDialog dialog(this, fs(), prompts(), start, export_to,
                            [this](const std::string& folder) {
                              return editor_->ExportTarget(folder);
                            });
        dialog.exec();
      });
}

void MainWindow::ExportItemAsMod() {
  editor_->ExportItemAsMod(
      [this](const ModStart& start, const std::function<bool(const ModForm&)>& export_to) {
        ModExportDialog dialog(this, start, export_to);
        dialog.exec();
      });
}

void MainWindow::ChooseItemFile() {
  editor_->ChooseItemFile(
      [this](const std::string& start, const std::function<bool(const FileForm&)>& open) {
        OpenDialog dialog(this, fs(), prompts(), start, open);
        dialog.exec();
      });
}

void MainWindow::ChooseGameItem() {
  editor_->ChooseGameItem(
      [this](const ItemSearch& search, const std::function<bool(size_t)>& open) {
        GameItemDialog dialog(this, prompts(), search, open);
        dialog.exec();
      });
}

void MainWindow::ChooseGame() {
  editor_->ChooseGame([this](const GameFolderStart& start,
                             const std::function<bool(const GameSelection&)>& use) {
    GameFolderDialog dialog(this, fs(), prompts(), start, use);
    dialog.exec();
  });
}

void MainWindow::CloseItem() { (void)editor_->CloseItem(); }

void MainWindow::ShowHistory() {
  editor_->ShowHistory(
      [this](const ItemHistoryList& list, const std::function<bool(size_t)>& restore) {
        HistoryDialog dialog(this, list, restore);
        dialog.exec();
      });
}

void MainWindow::ShowSharingNotes() {
  for (int k = 0; k < 4; ++k) {
    auto* note = static_cast<NoteLabel*>(sharing_notes_[static_cast<size_t>(k)]);
    if (!note) continue;
    // The Editor gives each slot a short text for the label and a whole one for its tip.
    const SharingNote shared = editor_->TextSharingNote(k);
    // Always shown, empty with no note, so that it keeps its place as the window is resized.
    note->SetNote(QString::fromStdString(shared.text), QString::fromStdString(shared.tip));
  }
}

void MainWindow::ShowCommandsList() {
  // One commands list at a time; choosing the command again brings the open one back, even
  // from the task bar.
  if (!commands_window_) {
    // Without a program folder in the context, the application's own folder is used.
    const QString program = context_.program_folder.empty()
                                ? QCoreApplication::applicationDirPath()
                                : PathText(context_.program_folder);
    commands_window_ =
        new CommandsWindow(this, fs(), prompts(),
                           CommandsDocumentFolders(PathBytes(QDir::currentPath()), PathBytes(program)));
  }
  // Clears only the minimized flag, keeping any other window state.
  commands_window_->setWindowState(commands_window_->windowState() & ~Qt::WindowMinimized);
  commands_window_->show();
  commands_window_->raise();
  commands_window_->activateWindow();
}

CommandsWindow* MainWindow::commands_window() const { return commands_window_.data(); }

void MainWindow::ShowAbout() {
  AboutWindow about(this);
  about.exec();
}

// The place is remembered only when the Editor lets the window exit. closing_ is set before
// accepting, so the dock hiding with the window does not record it hidden.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (editor_->MayExit()) {
    RememberPlace(this, *preferences_, kPlaceName);
    closing_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::UpdateFindings() {
  // The boxes' signals are connected before the findings label and the writing help exist, so this
  // may run before either is made.
  if (!findings_label_ || !writing_help_) return;
  // With no item open the label is empty and has no tip.
  if (!editor_->item_open()) {
    findings_label_->clear();
    findings_label_->setToolTip(QString());
    return;
  }
  const std::vector<Finding> findings = editor_->Findings(writing_help_->Context());
  findings_label_->setText(QString::fromStdString(FindingsCount(findings.size())));
  QStringList lines;
  for (const Finding& f : findings) lines << QString::fromStdString(FindingLine(f));
  // The tool tip lists one finding per line and is also the screen reader's description.
  findings_label_->setToolTip(lines.join(u'\n'));
  findings_label_->setAccessibleDescription(findings_label_->toolTip());
}

void MainWindow::ShowFindings() {
  UpdateFindings();
  // The list is made again after the label is updated, and is empty when no item is open.
  const std::vector<Finding> findings =
      editor_->item_open() ? editor_->Findings(writing_help_->Context()) : std::vector<Finding>();
  ShowFindingsList(this, findings, [this](const Finding& f) { GoToFinding(f); });
}

void MainWindow::GoToFinding(const Finding& finding) {
  // Only slots 0 to 3 exist; any other slot is ignored.
  if (finding.slot < 0 || finding.slot > 3) return;
  ItemTextBox* target = box(finding.slot);
  // The text may have changed since the list was made: the place is kept inside it.
  const int length = target->document()->characterCount() - 1;
  QTextCursor cursor(target->document());
  cursor.setPosition(std::min(static_cast<int>(finding.span.utf16_begin), length));
  cursor.setPosition(std::min(static_cast<int>(finding.span.utf16_end), length),
                     QTextCursor::KeepAnchor);
  target->setTextCursor(cursor);
  // Activates the window first, since the list may be in another window, then focuses the box.
  activateWindow();
  target->setFocus();
}

}  // namespace varnelle
