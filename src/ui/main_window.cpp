#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "archives/game_items.h"
#include "documents/commands_document.h"
#include "games/encoding.h"
#include "games/game_location.h"
#include "items/item_refs.h"
#include "platform/file_toolkit.h"
#include "platform/version.h"
#include "strings/dialogue_file.h"
#include "strings/save.h"
#include "ui/about_window.h"
#include "ui/anchored_layout.h"
#include "ui/commands_window.h"
#include "ui/export_dialog.h"
#include "ui/game_folder_dialog.h"
#include "ui/game_item_dialog.h"
#include "ui/import_dialog.h"
#include "ui/message_boxes.h"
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

constexpr int kClientWidth = 8895;
constexpr int kStatusTop = 5010;
constexpr int kStatusHeight = 375;
// The main window's name among the places remembered.
const QString kPlaceName = QStringLiteral("main");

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

// `caption` with an access key: its first letter or digit no other command of the menu has taken
// (`taken` grows with it), or none when every one is taken.
QString WithAccessKey(QString caption, QString& taken) {
  caption.replace(u'&', QStringLiteral("&&"));
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const QChar c = caption.at(i).toUpper();
    if (!c.isLetterOrNumber() || taken.contains(c)) continue;
    taken += c;
    caption.insert(i, u'&');
    break;
  }
  return caption;
}

// Where an export starts: in the folder the last export went to, while it is there; else in
// `first` (the game folder).
std::string ExportStart(FileSystem& fs, const Preferences& preferences, const std::string& first) {
  if (auto last = preferences.ExportFolder(); last && fs.IsFolder(*last)) return *last;
  return first;
}

}  // namespace

MainWindow::MainWindow(AppContext context)
    : context_(std::move(context)), code_page_(QByteArrayLiteral("windows-1252")) {
  setObjectName(QStringLiteral("Frmmain"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  if (!context_.find_game_folder) context_.find_game_folder = FindGameFolder;
  if (!context_.find_installed_games) {
    context_.find_installed_games = [](FileSystem& fs) {
      return FindInstalledGames(fs, InstallSearchFromEnvironment(fs));
    };
  }
  preferences_ = context_.preferences ? context_.preferences : std::make_shared<Preferences>();

  CreateBoxes();
  writing_help_ =
      new WritingHelp(fs(), context_.dictionary_folders, preferences_->Folder(), this);
  for (ItemTextBox* b : boxes_) writing_help_->Attach(b);
  connect(writing_help_, &WritingHelp::WordsChanged, this, &MainWindow::UpdateFindings);
  // Said when nothing else is being said.
  connect(writing_help_, &WritingHelp::Note, this, [this](const QString& text) {
    if (status_message_->isHidden()) ShowStatusMessage(text);
  });
  CreateStatusBar();
  CreateActions();
  CreateMenus();
  UpdateTitle();
}

MainWindow::~MainWindow() {
  // The window's own widgets lose the focus while QWidget takes them down, after this object is
  // no longer a main window: it must hear nothing of it.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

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
    label->adjustSize();
    // A label stays above its box: the names above keep their height.
    layout->Place(label, label->geometry(), {s.column, s.column, 0, 0});

    auto* text_box = new ItemTextBox(client);
    text_box->setObjectName(QString::fromLatin1(s.box_name));
    layout->PlaceInTwips(text_box, s.box_twips,
                         {s.column, s.column + 0.5, 0, s.scrolls ? 1.0 : 0.0});
    text_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_box->setVerticalScrollBarPolicy(s.scrolls ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    QString accessible = label->text();
    accessible.chop(1);  // without the colon
    text_box->setAccessibleName(accessible);
    label->setBuddy(text_box);
    connect(text_box, &QTextEdit::textChanged, this, &MainWindow::BoxTextChanged);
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

  EtchedLine(layout, {0, 0, kClientWidth, 0}, true, {0, 1, 0, 0});
  EtchedLine(layout, {0, 4920, kClientWidth, 0}, true, {0, 1, 1, 1});
  EtchedLine(layout, {4440, 0, 0, 4920}, false, {0.5, 0.5, 0, 1});
}

void MainWindow::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StbItemName"));
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(Px(kStatusHeight));
  status_panel_ = new QLabel(bar);
  status_panel_->setObjectName(QStringLiteral("StbItemNamePanel1"));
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
  progress_bar_->setRange(0, static_cast<int>(kMaxStringLength));
  progress_bar_->setValue(0);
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
  open_action_ = make("MNUopen", "&Open Item File...", &MainWindow::ChooseItemFile,
                      QKeySequence::keyBindings(QKeySequence::Open));
  open_game_item_action_ = make("MNUopengame", "Open Ga&me Item...", &MainWindow::ChooseGameItem,
                                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)});
  game_action_ = make("MNUgame", "&Game Folder...", &MainWindow::ChooseGame);
  save_action_ = make("MNUsave", "&Save Item Text", &MainWindow::SaveItem,
                      QKeySequence::keyBindings(QKeySequence::Save));
  close_action_ = make("MNUclose", "&Close This Item File", &MainWindow::CloseItem,
                       QKeySequence::keyBindings(QKeySequence::Close));
  exit_action_ =
      make("MNUexit", "E&xit", &QWidget::close, QKeySequence::keyBindings(QKeySequence::Quit));
  commands_action_ = make("MNUCommands", "&BG Com List", &MainWindow::ShowCommandsList);
  about_action_ = make("MNUabout", "&About", &MainWindow::ShowAbout);
  findings_action_ = make("MNUfindings", "&Findings...", &MainWindow::ShowFindings);
  EnableItemCommands(false);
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
  file->addAction(close_action_);
  file->addAction(game_action_);
  file->addAction(exit_action_);
  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("MNUedit"));
  edit->addMenu(writing_help_->InsertTokenMenu(edit, [this]() -> QTextEdit* {
    ItemTextBox* focused = BoxOf(focusWidget());
    return focused ? focused : box(kNameUnidentified);
  }));
  edit->addAction(findings_action_);
  language_menu_ = bar->addMenu(QStringLiteral("&Language"));
  language_menu_->setObjectName(QStringLiteral("MNUlanguage"));
  languages_ = new QActionGroup(this);
  languages_->setExclusive(true);
  connect(languages_, &QActionGroup::triggered, this, &MainWindow::ChooseLanguage);
  FillLanguageMenu();
  bar->addAction(commands_action_);
  bar->addAction(about_action_);
}

void MainWindow::FillLanguageMenu() {
  if (!language_menu_) return;
  // Later, not now: the menu is filled again from within the action the user chose.
  for (QAction* action : languages_->actions()) {
    languages_->removeAction(action);
    action->deleteLater();
  }
  language_menu_->clear();
  const GameLayout& layout = game_.layout;
  // An original game has one table, whatever the language it was sold in.
  language_menu_->setEnabled(layout.enhanced_edition && !layout.locales.empty());
  if (!language_menu_->isEnabled()) return;
  const std::string chosen = preferences_->ChoicesFor(game_folder()).locale;
  auto add = [&](const QString& caption, const std::string& locale, bool checked) {
    auto* action = new QAction(caption, languages_);
    action->setData(PathText(locale));
    action->setCheckable(true);
    action->setChecked(checked);
    language_menu_->addAction(action);
  };
  // As the Game Folder dialog offers them: the game's own, then each language folder, each
  // reached by a letter of its own.
  QString taken = QStringLiteral("G");
  add(QStringLiteral("The &game's own"), std::string(), chosen.empty());
  for (const std::string& locale : layout.locales) {
    add(WithAccessKey(PathText(locale), taken), locale,
        !chosen.empty() && locale == layout.locale);
  }
}

void MainWindow::ChooseLanguage(QAction* action) {
  const std::string locale = PathBytes(action->data().toString());
  GameSelection selection = preferences_->ChoicesFor(game_folder());
  // The same choice again changes nothing; texts not saved are offered a save first, and
  // Cancel keeps the language in use.
  if (locale == selection.locale || !MaySetItemAside()) {
    FillLanguageMenu();
    return;
  }
  selection.folder = game_folder();
  selection.locale = locale;
  preferences_->Remember(selection);
  const OpenedItem item = item_;
  const bool reopen = item_open_;
  ClearItem();
  item_ = OpenedItem{};
  OpenGameFolder(selection.folder, true);
  IndexTable();
  if (!reopen) return;
  // The item is the same file in every language: shown again with the texts of this one.
  auto again = item.from_archive() ? OpenGameItem(fs(), game_, item.name)
                                   : OpenItemFile(fs(), game_, item.path, item.name);
  if (!again) {
    ShowError(this, QString::fromStdString(again.message()));
    UpdateTitle();
    return;
  }
  ShowItem(std::move(*again));
}

void MainWindow::LoadGame(Indexing when) {
  // An item of a game's override opens in its own game, whatever game would be in use: its
  // texts are that game's strings.
  const std::optional<std::string> item_game = GameOfCommandLineFile();
  const GameChoice choice = varnelle::ChooseGameFolder(
      fs(), item_game ? item_game : context_.command_line_game,
      preferences_->RememberedGameFolder(),
      [this] { return context_.find_game_folder(fs()); }, PathBytes(QDir::currentPath()));
  if (!choice.problem.empty()) ShowError(this, QString::fromStdString(choice.problem));
  OpenGameFolder(choice.folder, choice.source != GameFolderSource::kNone);
  // The layout drawn for the window is its default size and its smallest; it opens where it
  // was when it last closed.
  adjustSize();
  setMinimumSize(size());
  RestorePlace(this, *preferences_, kPlaceName);
  if (when == Indexing::kNow) {
    IndexTable();
  } else {
    // The first paint needs no string: the table is indexed right after it, before anything
    // the user does (every command that needs the index also asks for it).
    paint_then_index_ = true;
  }
}

std::optional<std::string> MainWindow::GameOfCommandLineFile() {
  if (!context_.command_line_file) return std::nullopt;
  command_line_file_ =
      ReadFileArgument(fs(), *context_.command_line_file, PathBytes(QDir::currentPath()));
  const Result<FileArgument>& file = *command_line_file_;
  if (!file || file->game_folder.empty()) return std::nullopt;
  return file->game_folder;
}

void MainWindow::OpenCommandLineFile() {
  if (!command_line_file_) return;
  const Result<FileArgument> file = std::move(*command_line_file_);
  command_line_file_.reset();  // once
  if (!file) {
    ShowError(this, QString::fromStdString(file.message()));
  } else if (file->kind == FileArgumentKind::kItem) {
    (void)OpenItem(file->path, DisplayName(file->path));
  } else {
    ImportFrom(file->path);
  }
}

void MainWindow::IndexTable() {
  if (game_.indexed || game_.layout.dialogue.empty()) return;
  if (Status st = IndexGame(fs(), game_); !st.ok()) {
    // The table cannot be read: no strings until it is mended, and the user hears of it once.
    game_.indexed = true;
    game_.index = StringIndex{};
    ShowError(this, QString::fromStdString(st.message()));
    return;
  }
  // The game's own words, for the spelling, read once in the background.
  writing_help_->ReadGameWords(game_.layout.dialogue, game_.layout.encoding);
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (paint_then_index_) {
    paint_then_index_ = false;
    QTimer::singleShot(0, this, &MainWindow::IndexTable);
  }
}

void MainWindow::OpenGameFolder(const std::string& folder, bool any) {
  game_ = OpenedGame{};
  if (any) {
    const GameSelection chosen = preferences_->ChoicesFor(folder);
    LayoutOptions options = context_.layout_options;
    options.locale = chosen.locale;
    std::optional<std::string> encoding;
    if (!chosen.encoding.empty()) encoding = chosen.encoding;
    auto described = DescribeOpenedGame(fs(), folder, options, encoding);
    if (described) {
      game_ = std::move(*described);
    } else {
      // A registered folder that is gone: the files are looked for where it says, as always.
      game_.layout = LayoutAsGiven(fs(), folder, options);
      game_.mapper = WindowsPathMapperFromEnvironment(fs());
    }
    if (!game_.layout.note.empty()) ShowError(this, QString::fromStdString(game_.layout.note));
  }
  code_page_ = CodePage(QByteArray::fromStdString(
      game_.layout.encoding.empty() ? WindowsCodePageForLocale(context_.layout_options.user_locale)
                                    : game_.layout.encoding));
  game_name_ = GameName();
  FillLanguageMenu();
  UpdateTitle();
  SayIfNoDialogueFile();
  writing_help_->SetGame(game_.layout, context_.layout_options.user_locale);
}

void MainWindow::SayIfNoDialogueFile() {
  const std::string path = game_.layout.dialogue;
  if (path.empty()) {
    ShowStatusMessage(QStringLiteral("No game is in use: choose one with File > Game Folder..."));
    return;
  }
  if (fs().Exists(path)) return;
  const QString name = PathText(DisplayName(path));
  const QString choose = QStringLiteral("choose the game with File > Game Folder...");
  if (game_folder().empty()) {
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    ShowStatusMessage(
        QStringLiteral("No %1 in %2, where Varnelle was started: %3").arg(name, folder, choose),
        folder);
    return;
  }
  const QString folder = QDir::toNativeSeparators(QDir(PathText(game_folder())).absolutePath());
  ShowStatusMessage(QStringLiteral("No %1 in %2: %3").arg(name, folder, choose), folder);
}

QString MainWindow::ComposeTitle(const QString& program, const std::optional<QString>& game,
                                 const std::optional<QString>& item, bool unsaved) {
  QString title = program;
  if (game) title += QStringLiteral(" - ") + *game;
  if (item) title += QStringLiteral(" - ") + *item + (unsaved ? QStringLiteral("*") : QString());
  return title;
}

std::optional<QString> MainWindow::GameName() const {
  // A game is in use when its table is there: its own name, or its folder's.
  if (game_.layout.dialogue.empty() || !context_.fs->Exists(game_.layout.dialogue)) {
    return std::nullopt;
  }
  // An Enhanced Edition says which of its languages is shown and edited.
  const QString language = game_.layout.enhanced_edition && !game_.layout.locale.empty()
                               ? QStringLiteral(" (%1)").arg(PathText(game_.layout.locale))
                               : QString();
  if (!game_.layout.name.empty()) return PathText(game_.layout.name) + language;
  const QString here = QDir::current().dirName();
  return here.isEmpty() ? std::nullopt : std::optional<QString>(here + language);
}

void MainWindow::UpdateTitle() {
  std::optional<QString> item;
  if (item_open_) item = PathText(item_.name.empty() ? DisplayName(item_.path) : item_.name);
  setWindowTitle(
      ComposeTitle(QString::fromLatin1(kProgramTitle), game_name_, item, HasUnsavedTexts()));
}

bool MainWindow::HasUnsavedTexts() const {
  if (!item_open_) return false;  // nothing typed then can be saved
  if (import_unsaved_) return true;
  for (const ItemTextBox* b : boxes_) {
    if (b->Edited()) return true;
  }
  return false;
}

bool MainWindow::MaySetItemAside() {
  if (!HasUnsavedTexts()) return true;
  const QString item = PathText(item_.name.empty() ? DisplayName(item_.path) : item_.name);
  switch (AskYesNoCancel(this, QStringLiteral("Save Changes"),
                         QStringLiteral("Save the changes to %1?").arg(item))) {
    case Answer::kYes:
      return SaveTexts();
    case Answer::kNo:
      return true;
    default:
      return false;
  }
}

bool MainWindow::OpenItem(const std::string& path, const std::string& name) {
  CheckTable();
  auto item = OpenItemFile(fs(), game_, path, name);
  if (!item) {
    ShowError(this, QString::fromStdString(item.message()));
    SayTableNote();
    return false;
  }
  ShowItem(std::move(*item));
  return true;
}

void MainWindow::CheckTable() {
  IndexTable();
  auto changed = ReindexIfChanged(fs(), game_);
  if (changed && !*changed) return;
  if (!changed) {
    ShowError(this, QString::fromStdString(changed.message()));
  } else {
    table_note_ = QStringLiteral("%1 was changed by another program since Varnelle read it; it "
                                 "was read again.")
                      .arg(PathText(DisplayName(game_.layout.dialogue)));
  }
  RefreshItemTexts();
}

void MainWindow::RefreshItemTexts() {
  // An import not saved shows the package's texts, which no table gave.
  if (!item_open_ || import_unsaved_) return;
  // The item as it is now: the other program may have pointed it at other strings.
  auto refs = item_.archive_bytes ? ItemRefsOf(*item_.archive_bytes, item_.name)
                                  : ReadItemRefs(fs(), item_.path);
  ItemRefs now{};
  for (size_t k = 0; k < now.size(); ++k) now[k] = refs ? (*refs)[k] : item_.texts[k].strref;
  const ItemTexts texts = game_.LookUp(fs(), now);
  bool reported = false;
  for (int k = 0; k < 4; ++k) {
    const auto slot = static_cast<size_t>(k);
    if (box(k)->Edited()) continue;
    item_.texts[slot] = texts[slot];
    ShowText(k, texts[slot], reported);
  }
  UpdateTitle();
  UpdateByteCount();
}

void MainWindow::SayTableNote() {
  if (!table_note_.isEmpty()) ShowStatusMessage(QString());
}

void MainWindow::ShowItem(OpenedItem item) {
  item_ = std::move(item);
  import_unsaved_ = false;
  ShowTexts(item_.texts);
  writing_help_->SetItemTexts(item_.texts, game_.layout.encoding);
  EnableItemCommands(true);
  UpdateFindings();
  SetStatusText(PathText(item_.name));
  ClearStatusMessage();
  // An item of the game's archives: where it comes from, and where a save will put it.
  if (item_.from_archive()) {
    ShowStatusMessage(QStringLiteral("%1 from %2; a save puts it in %3")
                          .arg(PathText(item_.name), PathText(item_.source),
                               PathText(DisplayName(game_.layout.override_folder))));
  }
  SayTableNote();
  UpdateTitle();
}

void MainWindow::ShowTexts(const ItemTexts& texts) {
  bool reported = false;
  for (int k = 0; k < 4; ++k) ShowText(k, texts[static_cast<size_t>(k)], reported);
}

void MainWindow::ShowText(int slot, const ItemText& text, bool& reported) {
  if (text.missing == MissingText::kNone) {
    box(slot)->SetBytes(text.bytes, code_page_);
    return;
  }
  box(slot)->ShowMissingText();
  // A reference outside the table is common and harmless; a table that cannot give a string it
  // indexed is damaged, which the user must hear of once.
  if (text.missing == MissingText::kUnreadable && !reported) {
    ShowError(this, QString::fromStdString(text.why));
    reported = true;
  }
}

Result<std::array<std::string, 4>> MainWindow::BoxTexts(const char* verb) {
  std::array<std::string, 4> texts;
  for (size_t k = 0; k < texts.size(); ++k) {
    auto bytes = box(static_cast<int>(k))->Bytes(code_page_);
    if (!bytes) {
      return Status::Error("The " + std::string(kSlotNames[k]) + " cannot be " + verb + ": " +
                           bytes.message());
    }
    texts[k] = std::move(*bytes);
  }
  return texts;
}

void MainWindow::EnableItemCommands(bool enabled) {
  item_open_ = enabled;
  // What is typed with no item open could never be saved: the boxes take no typing then.
  for (ItemTextBox* b : boxes_) b->setReadOnly(busy_ || !item_open_);
  save_action_->setEnabled(enabled);
  close_action_->setEnabled(enabled);
  export_action_->setEnabled(enabled);
  export_mod_action_->setEnabled(enabled);
  findings_action_->setEnabled(enabled);
}

void MainWindow::SetBusy(bool busy) {
  busy_ = busy;
  close_action_->setEnabled(!busy && item_open_);
  for (ItemTextBox* b : boxes_) b->setReadOnly(busy || !item_open_);
}

QString MainWindow::StatusText() const { return status_panel_->text(); }
void MainWindow::SetStatusText(const QString& text) { status_panel_->setText(text); }

void MainWindow::ShowStatusMessage(const QString& text, const QString& path) {
  // A table read again on the way is said first, once.
  QString shown = text;
  if (!table_note_.isEmpty()) {
    shown = text.isEmpty() ? table_note_ : table_note_ + u' ' + text;
    table_note_.clear();
  }
  status_message_->SetSentence(shown, path);
  status_panel_->hide();
  progress_bar_->hide();
  findings_label_->hide();
  status_message_->show();
}

void MainWindow::ClearStatusMessage() {
  if (!status_message_ || status_message_->isHidden()) return;
  status_message_->hide();
  status_message_->ClearSentence();
  status_panel_->show();
  progress_bar_->show();
  findings_label_->show();
}

ItemTextBox* MainWindow::BoxOf(const QWidget* w) const {
  for (ItemTextBox* b : boxes_) {
    if (w && (w == b || b->isAncestorOf(w))) return b;
  }
  return nullptr;
}

void MainWindow::UpdateByteCount() {
  if (!progress_bar_) return;
  ItemTextBox* focused = BoxOf(focusWidget());
  if (!focused) {
    progress_bar_->setValue(0);
    progress_bar_->setTextVisible(false);
    progress_bar_->setToolTip(QString());
    progress_bar_->setAccessibleDescription(QString());
    return;
  }
  const int limit = static_cast<int>(kMaxStringLength);
  QString text;
  int value = 0;
  if (auto bytes = focused->Bytes(code_page_); bytes) {
    const qsizetype n = static_cast<qsizetype>(bytes->size());
    value = static_cast<int>(std::min<qsizetype>(n, limit));
    text = QStringLiteral("%1 of %2 bytes").arg(n).arg(limit);
    if (n > limit) text += QStringLiteral(": too long for the game");
  } else {
    QString why = QString::fromStdString(bytes.message());
    if (!why.isEmpty()) why[0] = why[0].toUpper();
    text = why;
  }
  progress_bar_->setValue(value);
  progress_bar_->setFormat(
      progress_bar_->fontMetrics().elidedText(text, Qt::ElideRight, progress_bar_->width() - 8));
  progress_bar_->setTextVisible(true);
  progress_bar_->setToolTip(text);
  progress_bar_->setAccessibleDescription(text);  // what a screen reader says of the gauge
}

void MainWindow::BoxTextChanged() {
  UpdateFindings();
  UpdateTitle();
  UpdateByteCount();
  ClearStatusMessage();
}

void MainWindow::FocusChanged(QWidget* old, QWidget* now) {
  ItemTextBox* from = BoxOf(old);
  ItemTextBox* to = BoxOf(now);
  if (!from && !to) return;
  // Moving on to another box is moving on from the last command's message.
  if (from && to && from != to) ClearStatusMessage();
  UpdateByteCount();
}

void MainWindow::SaveItem() { (void)SaveTexts(); }

bool MainWindow::SaveTexts() {
  // The new strings go after whatever another program added meanwhile, and the texts the user
  // left alone are the table's own as it is now.
  CheckTable();
  // Every text must fit the game's code page before anything is written.
  auto texts = BoxTexts("saved");
  if (!texts) {
    ShowError(this, QString::fromStdString(NothingSaved(texts.status()).message()));
    SayTableNote();
    return false;
  }
  ClearStatusMessage();
  const QString before = StatusText();
  SetStatusText(QStringLiteral("WAIT...."));
  status_panel_->repaint();
  const DialogueTables tables = game_.tables();
  ItemToSave item = item_.ToSave();
  // An item just installed from a package still names the strings of the game it was packed in.
  item.refs_from_another_game = import_unsaved_;
  SaveOutcome outcome = SaveItemTexts(fs(), tables, item, *texts, game_.index);
  NoteTableSaved(fs(), game_);
  SetStatusText(before);
  if (!outcome.status.ok()) {
    ShowError(this, QString::fromStdString(outcome.status.message()));
    SayTableNote();
    return false;
  }
  // The boxes now hold what the item shows; an item of the archives is now a file in override.
  for (int k = 0; k < 4; ++k) box(k)->MarkSaved((*texts)[static_cast<size_t>(k)]);
  const bool was_in_archive = item_.from_archive();
  SettleSavedItem(item_);
  import_unsaved_ = false;
  UpdateTitle();
  UpdateByteCount();
  QString said =
      QStringLiteral("Strings %1 to %2 added to %3; the previous file is %4")
          .arg(outcome.strrefs.front())
          .arg(outcome.strrefs.back())
          .arg(PathText(DisplayName(tables.main)), PathText(DisplayName(outcome.backup_path)));
  if (!tables.female.empty())
    said.replace(QStringLiteral(" added to "),
                 QStringLiteral(" added to %1 and ").arg(PathText(DisplayName(tables.female))));
  if (was_in_archive) {
    said += QStringLiteral("; %1 is now in %2")
                .arg(PathText(item_.name), PathText(DisplayName(game_.layout.override_folder)));
  }
  if (!outcome.languages_sentence.empty()) {
    said += QStringLiteral(". ") + QString::fromStdString(outcome.languages_sentence);
  }
  ShowStatusMessage(said);
  QApplication::beep();
  ShowDone(this);
  // What the save put right on its way (a wrong count, a female table brought in step), and
  // the other spellings of the item in override, which the game does not load.
  if (!item_.spellings_note.empty()) outcome.notes.push_back(item_.spellings_note);
  if (!outcome.notes.empty()) {
    QStringList notes;
    for (const std::string& note : outcome.notes) notes << QString::fromStdString(note);
    Messages().Show(this, {QStringLiteral("Save Item Text"), notes.join(QStringLiteral("\n\n")),
                           Buttons::kOk, false});
  }
  return true;
}

void MainWindow::ImportItem() { ImportFrom(std::string()); }

void MainWindow::ImportFrom(const std::string& package) {
  if (!MaySetItemAside()) return;
  ImportChoices choices;
  choices.override_name = DisplayName(game_.layout.override_folder);
  choices.game_encoding = code_page_.encoding();
  ImportDialog dialog(this, fs(), game_folder(), choices, package);
  connect(&dialog, &PickerDialog::busyChanged, this, &MainWindow::SetBusy);
  if (dialog.exec() != QDialog::Accepted) return;

  // The installed item is now the one being edited; its texts come from the package.
  const ImportedItem& imported = dialog.imported();
  for (int k = 0; k < 4; ++k) {
    box(k)->SetBytes(imported.texts[static_cast<size_t>(k)], code_page_);
  }
  item_ = OpenedItem{};
  item_.path = imported.item_path;
  item_.name = imported.item_name;
  item_.source = kOverrideSource;
  item_.spellings_note = imported.note;
  // Until saved, the item still refers to strings of the game it was packed in.
  import_unsaved_ = true;
  EnableItemCommands(true);
  UpdateTitle();
  SetStatusText(QStringLiteral("Install Texts...."));
  const QString folder = QDir::toNativeSeparators(QFileInfo(PathText(item_.path)).absolutePath());
  QString installed = QStringLiteral("%1 installed in %2").arg(PathText(item_.name), folder);
  if (!imported.note.empty()) {
    installed += QStringLiteral(". ") + QString::fromStdString(imported.note).chopped(1);
  }
  if (AskYesNo(this, QStringLiteral("Save Imported Item"),
               QStringLiteral("Do You Want to save this Item now ?"))) {
    // The save's own sentence follows: which strings the texts became.
    if (SaveTexts()) installed += QStringLiteral(". ") + status_message_->toolTip();
  } else {
    Messages().Show(this, {QStringLiteral("Item Not Saved"),
                           QStringLiteral("WARNING : The Item has been loaded but not saved,") +
                               QStringLiteral("\r\n") +
                               QStringLiteral(" To save it use the save command in the File Menu."),
                           Buttons::kOk, false});
  }
  SetStatusText(PathText(item_.name));
  SetBusy(false);
  ShowStatusMessage(installed, folder);
}

void MainWindow::ExportItem() {
  // A dialog left hidden by a failed export comes back as the user left it.
  if (!export_dialog_) {
    export_dialog_ = new ExportDialog(this, fs(), ExportStart(fs(), *preferences_, game_folder()));
    connect(export_dialog_, &PickerDialog::busyChanged, this, &MainWindow::SetBusy);
  }
  export_dialog_->SetSource(
      {item_.path, item_.name, item_.archive_bytes, [this]() -> Result<PackageTexts> {
         // The texts the user left alone go as the table now holds them.
         CheckTable();
         auto texts = BoxTexts("exported");
         if (!texts) return Status::Error(texts.message() + ". Nothing was written.");
         return *texts;
       }});
  if (export_dialog_->exec() != QDialog::Accepted) {
    SayTableNote();
    return;
  }
  preferences_->RememberExportFolder(PathBytes(export_dialog_->ChosenFolder()));
  const QString package = QDir::toNativeSeparators(
      QFileInfo(PathText(export_dialog_->exported_path())).absoluteFilePath());
  ShowStatusMessage(QStringLiteral("Package written: %1").arg(package), package);
  ShowDone(this);
  SetBusy(false);
}

void MainWindow::ExportItemAsMod() {
  auto texts = BoxTexts("exported");
  if (!texts) {
    ShowError(this, QString::fromStdString(texts.message() + ". Nothing was written."));
    return;
  }
  // An imported item not saved yet still points at strings of the game it came from: only its
  // texts in the boxes are known.
  // The references as the item holds them now, a save's new ones included.
  std::optional<ItemRefs> refs;
  if (!import_unsaved_) {
    auto read = item_.archive_bytes ? ItemRefsOf(*item_.archive_bytes, item_.name)
                                    : ReadItemRefs(fs(), item_.path);
    if (!read) {
      ShowError(this, QString::fromStdString(read.message()));
      return;
    }
    refs = *read;
  }
  auto languages = ModLanguagesOf(fs(), game_.layout, context_.layout_options, refs, *texts);
  if (!languages) {
    ShowError(this, QString::fromStdString(languages.message()));
    return;
  }
  ModToWrite mod;
  mod.item_name = item_.name;
  mod.item_path = item_.path;
  mod.item_bytes = item_.archive_bytes;
  mod.author = preferences_->UserName();
  mod.languages = std::move(*languages);
  ModExportDialog dialog(
      this, fs(), std::move(mod),
      ExportStart(fs(), *preferences_,
                  fs().IsFolder(game_folder()) ? game_folder() : PathBytes(QDir::homePath())));
  if (dialog.exec() != QDialog::Accepted) return;
  preferences_->RememberExportFolder(dialog.chosen_folder());
  const QString folder = QDir::toNativeSeparators(PathText(dialog.written().path));
  ShowStatusMessage(QStringLiteral("Mod written: %1").arg(folder), folder);
  ShowDone(this);
  if (!dialog.written().notes.empty()) {
    QStringList notes;
    for (const std::string& note : dialog.written().notes) notes << QString::fromStdString(note);
    Messages().Show(this, {QStringLiteral("Export as Mod"), notes.join(QStringLiteral("\n\n")),
                           Buttons::kOk, false});
  }
}

void MainWindow::ChooseItemFile() {
  if (!MaySetItemAside()) return;
  OpenDialog dialog(this, fs(), game_folder());
  if (dialog.exec() == QDialog::Accepted)
    (void)OpenItem(dialog.chosen_path(), dialog.chosen_name());
}

void MainWindow::ChooseGameItem() {
  if (!MaySetItemAside()) return;
  CheckTable();
  auto rows = ListItemsWithNames(fs(), game_);
  if (!rows) {
    ShowError(this, QString::fromStdString(rows.message()));
    SayTableNote();
    return;
  }
  GameItemDialog dialog(this, std::move(*rows), code_page_);
  if (dialog.exec() != QDialog::Accepted) {
    SayTableNote();
    return;
  }
  // The table may have changed again while the list was open.
  CheckTable();
  auto item = OpenGameItem(fs(), game_, dialog.chosen());
  if (!item) {
    ShowError(this, QString::fromStdString(item.message()));
    SayTableNote();
    return;
  }
  ShowItem(std::move(*item));
}

void MainWindow::ChooseGame() {
  if (!MaySetItemAside()) return;
  GameFolderDialog dialog(
      this, fs(), game_folder(), context_.find_installed_games(fs()),
      [this](const std::string& folder) { return preferences_->ChoicesFor(folder); });
  if (dialog.exec() != QDialog::Accepted) return;
  preferences_->Remember(dialog.selection());
  // The item open belongs to the game before: it is closed first.
  ClearItem();
  item_ = OpenedItem{};
  OpenGameFolder(dialog.selection().folder, true);
  IndexTable();
}

void MainWindow::CloseItem() {
  if (!MaySetItemAside()) return;
  ClearItem();
  UpdateTitle();
}

void MainWindow::ClearItem() {
  for (ItemTextBox* b : boxes_) b->SetText(QString());
  SetStatusText(QString());
  ClearStatusMessage();
  import_unsaved_ = false;
  EnableItemCommands(false);
  UpdateFindings();
}

void MainWindow::ShowCommandsList() {
  // One commands list at a time; choosing the command again brings the open one back, even
  // from the task bar.
  if (!commands_window_) {
    const QString program = context_.program_folder.empty()
                                ? QCoreApplication::applicationDirPath()
                                : PathText(context_.program_folder);
    commands_window_ = new CommandsWindow(
        this, fs(), CommandsDocumentFolders(PathBytes(QDir::currentPath()), PathBytes(program)));
  }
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

void MainWindow::closeEvent(QCloseEvent* event) {
  // Unsaved texts are offered a save first; then the quit question as always.
  if (!MaySetItemAside()) {
    event->ignore();
    return;
  }
  if (AskYesNo(this, QStringLiteral("Exit Program"),
               QStringLiteral("Are you sure you want to quit ?"))) {
    RememberPlace(this, *preferences_, kPlaceName);
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::UpdateFindings() {
  if (!findings_label_ || !writing_help_) return;
  if (!item_open_) {
    findings_label_->clear();
    findings_label_->setToolTip(QString());
    findings_action_->setEnabled(false);
    return;
  }
  const std::vector<Finding> findings = writing_help_->Findings(
      {box(0), box(1), box(2), box(3)}, game_.layout.encoding);
  const auto n = static_cast<qsizetype>(findings.size());
  findings_label_->setText(n == 0   ? QStringLiteral("No findings")
                           : n == 1 ? QStringLiteral("1 finding")
                                    : QStringLiteral("%1 findings").arg(n));
  QStringList lines;
  for (const Finding& f : findings) {
    lines << QStringLiteral("%1: %2").arg(QString::fromLatin1(kSlotNames[static_cast<size_t>(f.slot)]),
                                          QString::fromStdString(f.message));
  }
  findings_label_->setToolTip(lines.join(u'\n'));
  findings_label_->setAccessibleDescription(findings_label_->toolTip());
  findings_action_->setEnabled(true);
}

void MainWindow::ShowFindings() {
  UpdateFindings();
  ShowFindingsList(this, findings_label_->toolTip().isEmpty()
                             ? QStringList()
                             : findings_label_->toolTip().split(u'\n'));
}

}  // namespace varnelle
