#include "ui/writing_help.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolTip>

#include "checks/tokens.h"
#include "checks/words.h"
#include "items/item_refs.h"
#include "platform/text_encoding.h"
#include "ui/text_box.h"

namespace varnelle {
namespace {

// What the user sees of a span: QString indexes are UTF-16 units, as the engine counts them.
int Start(const TextSpan& span) { return static_cast<int>(span.utf16_begin); }
int Length(const TextSpan& span) { return static_cast<int>(span.utf16_end - span.utf16_begin); }

std::optional<TextEncoding> EncodingNamed(const std::string& name) {
  if (name.empty()) return std::nullopt;
  return TextEncoding::Named(name);
}

// The unknown word at `position` of `line`, if there is one.
std::optional<WordFound> UnknownWordAt(const QString& line, int position,
                                       const CheckContext& context) {
  if (!context.speller || !context.speller->available()) return std::nullopt;
  const std::string utf8 = line.toStdString();
  for (const WordFound& w : FindWords(utf8)) {
    if (position < Start(w.span) || position > Start(w.span) + Length(w.span)) continue;
    if (WordKnown(w.word, context)) return std::nullopt;
    return w;
  }
  return std::nullopt;
}

}  // namespace

WritingHelp::WritingHelp(FileSystem& fs, std::vector<std::string> dictionary_folders,
                         std::string settings_folder, QObject* parent)
    : QObject(parent),
      fs_(fs),
      dictionary_folders_(std::move(dictionary_folders)),
      settings_folder_(std::move(settings_folder)),
      speller_(MakeNullSpeller()) {}

WritingHelp::~WritingHelp() {
  if (reader_.joinable()) reader_.join();
}

void WritingHelp::Attach(ItemTextBox* box) {
  boxes_.push_back(box);
  highlighters_.push_back(new WritingHighlighter(box, *this));
  box->viewport()->installEventFilter(this);
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& pos) {
    QMenu* menu = ContextMenu(box, pos);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(box->viewport()->mapToGlobal(pos));
  });
}

void WritingHelp::SetGame(const GameLayout& layout, const std::string& user_locale) {
  if (reader_.joinable()) reader_.join();
  ++generation_;
  game_words_ = WordSet();
  item_words_ = WordSet();
  language_ = LanguageOfGame(layout, user_locale);
  speller_ = dictionary_folders_.empty()
                 ? MakeNullSpeller()
                 : OpenSpeller(fs_, language_.dictionaries, dictionary_folders_);
  personal_ = PersonalWords(settings_folder_, speller_->language());
  if (speller_->available()) {
    if (Status st = personal_.Load(fs_); !st.ok()) emit Note(QString::fromStdString(st.message()));
  } else if (!dictionary_folders_.empty() && !language_.code.empty() &&
             std::find(told_no_dictionary_.begin(), told_no_dictionary_.end(), language_.code) ==
                 told_no_dictionary_.end()) {
    told_no_dictionary_.push_back(language_.code);
    emit Note(QString::fromStdString(NoDictionarySentence(language_)));
  }
  Rehighlight();
}

void WritingHelp::ReadGameWords(const std::string& dialogue, const std::string& encoding) {
  if (!speller_->available() || dialogue.empty()) return;
  const auto named = EncodingNamed(encoding);
  if (!named) return;
  if (reader_.joinable()) reader_.join();
  const int generation = generation_;
  reader_ = std::thread([this, dialogue, encoding = *named, generation] {
    auto words = varnelle::ReadGameWords(fs_, dialogue, encoding);
    auto shared = std::make_shared<Result<WordSet>>(std::move(words));
    QMetaObject::invokeMethod(
        this,
        [this, shared, generation] {
          if (generation != generation_) return;
          if (!shared->ok()) {
            emit Note(QString::fromStdString(
                GameWordsUnknownSentence("underlined", shared->message())));
            return;
          }
          game_words_ = std::move(**shared);
          Rehighlight();
          emit WordsChanged();
        },
        Qt::QueuedConnection);
  });
}

void WritingHelp::WaitForGameWords() {
  if (reader_.joinable()) reader_.join();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void WritingHelp::SetItemTexts(const ItemTexts& texts, const std::string& encoding) {
  item_words_ = WordSet();
  const auto named = EncodingNamed(encoding);
  for (const ItemText& text : texts) {
    if (text.missing != MissingText::kNone) continue;
    item_words_.AddWordsOf(named ? named->ToUtf8(text.bytes) : text.bytes);
  }
  Rehighlight();
}

CheckContext WritingHelp::Context() const {
  CheckContext context;
  context.speller = speller_.get();
  context.game_words = &game_words_;
  context.checked_words = &item_words_;
  context.personal_words = &personal_.words();
  return context;
}

QString WritingHelp::ToolTipAt(const QString& line, int position) const {
  const std::string utf8 = line.toStdString();
  for (const TokenFound& token : FindTokens(utf8)) {
    if (position >= Start(token.span) && position < Start(token.span) + Length(token.span)) {
      return QString::fromStdString(DescribeToken(token));
    }
  }
  const CheckContext context = Context();
  if (auto word = UnknownWordAt(line, position, context)) {
    if (position == Start(word->span) + Length(word->span)) return QString();
    return QString::fromStdString(UnknownWordSentence(word->word, language_.name));
  }
  return QString();
}

QMenu* WritingHelp::ContextMenu(ItemTextBox* box, const QPoint& pos) {
  QMenu* standard = box->createStandardContextMenu(pos);
  auto* menu = new QMenu(box);
  menu->setObjectName(QStringLiteral("mnuBoxContext"));
  QTextCursor cursor = box->cursorForPosition(pos);
  const QTextBlock block = cursor.block();
  const CheckContext context = Context();
  if (auto word = UnknownWordAt(block.text(), cursor.positionInBlock(), context)) {
    const int begin = block.position() + Start(word->span);
    const int end = begin + Length(word->span);
    const std::vector<std::string> suggestions = speller_->Suggest(word->word);
    int shown = 0;
    for (const std::string& s : suggestions) {
      if (++shown > 7) break;
      const QString replacement = QString::fromStdString(s);
      QAction* a = menu->addAction(replacement);
      a->setObjectName(QStringLiteral("actSuggestion"));
      connect(a, &QAction::triggered, box, [box, begin, end, replacement] {
        QTextCursor c(box->document());
        c.setPosition(begin);
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.insertText(replacement);
      });
    }
    if (suggestions.empty()) menu->addAction(QStringLiteral("(No suggestions)"))->setEnabled(false);
    const QString text = QString::fromStdString(word->word);
    QAction* add = menu->addAction(QStringLiteral("Add to dictionary"));
    add->setObjectName(QStringLiteral("actAddToDictionary"));
    connect(add, &QAction::triggered, this, [this, text] { AddToDictionary(text); });
    menu->addSeparator();
  }
  for (QAction* a : standard->actions()) {
    a->setParent(menu);
    menu->addAction(a);
  }
  delete standard;
  menu->addSeparator();
  QMenu* tokens = InsertTokenMenu(menu, [box]() -> QTextEdit* { return box; });
  menu->addMenu(tokens);
  return menu;
}

QMenu* WritingHelp::InsertTokenMenu(QWidget* parent, std::function<QTextEdit*()> target) {
  auto* menu = new QMenu(QStringLiteral("Insert &Token"), parent);
  menu->setObjectName(QStringLiteral("mnuInsertToken"));
  for (const KnownToken& token : KnownTokens()) {
    const QString name = QString::fromLatin1(token.name);
    QAction* a = menu->addAction(
        QStringLiteral("%1\t%2").arg(name, QString::fromStdString(token.becomes)));
    a->setData(name);
    a->setToolTip(QString::fromStdString(token.becomes));
    connect(a, &QAction::triggered, menu, [target, name] {
      QTextEdit* box = target();
      if (!box || box->isReadOnly()) return;
      box->textCursor().insertText(name);
      box->setFocus();
    });
  }
  return menu;
}

void WritingHelp::AddToDictionary(const QString& word) {
  if (Status st = personal_.Add(fs_, word.toStdString()); !st.ok()) {
    emit Note(QString::fromStdString(st.message()));
  }
  Rehighlight();
  emit WordsChanged();
}

void WritingHelp::Rehighlight() {
  for (QSyntaxHighlighter* h : highlighters_) {
    // Marks changed, not the text: the box must not tell the window its text changed.
    const QSignalBlocker quiet(h->document());
    h->rehighlight();
  }
}

bool WritingHelp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
  for (const QPointer<ItemTextBox>& box : boxes_) {
    if (!box || box->viewport() != watched) continue;
    auto* help = static_cast<QHelpEvent*>(event);
    const QTextCursor cursor = box->cursorForPosition(help->pos());
    const QString tip =
        box->ShowsUntouchedPlaceholder() ? QString()
                                         : ToolTipAt(cursor.block().text(), cursor.positionInBlock());
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, box->viewport());
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

WritingHighlighter::WritingHighlighter(ItemTextBox* box, const WritingHelp& help)
    : QSyntaxHighlighter(box->document()), box_(box), help_(help) {}

void WritingHighlighter::highlightBlock(const QString& text) {
  // The placeholder of a missing text is the program's, not the user's.
  if (box_->ShowsUntouchedPlaceholder()) return;
  const std::string utf8 = text.toStdString();
  QTextCharFormat known;
  known.setForeground(QColor(0x00, 0x5A, 0x9E));
  known.setFontWeight(QFont::DemiBold);
  QTextCharFormat marked;
  marked.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  marked.setUnderlineColor(QColor(0xD0, 0x70, 0x00));
  for (const TokenFound& token : FindTokens(utf8)) {
    setFormat(Start(token.span), Length(token.span),
              token.kind == TokenKind::kKnown ? known : marked);
  }
  const CheckContext context = help_.Context();
  if (!context.speller || !context.speller->available()) return;
  QTextCharFormat misspelt;
  misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  misspelt.setUnderlineColor(Qt::red);
  for (const WordFound& word : FindWords(utf8)) {
    if (!WordKnown(word.word, context)) setFormat(Start(word.span), Length(word.span), misspelt);
  }
}

QWidget* ShowFindingsList(QWidget* parent, const QStringList& lines) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("FindingsList"));
  dialog->setWindowTitle(QStringLiteral("Findings"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* list = new QListWidget(dialog);
  list->setObjectName(QStringLiteral("LstFindings"));
  list->setAccessibleName(QStringLiteral("Findings"));
  list->setWordWrap(true);
  if (lines.isEmpty()) {
    list->addItem(QString::fromLatin1(kNothingFound));
  } else {
    list->addItems(lines);
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);
  dialog->resize(560, 320);
  dialog->show();
  return dialog;
}

}  // namespace varnelle
