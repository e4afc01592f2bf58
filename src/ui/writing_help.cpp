/*
 * Adapts the editor's WritingHelp to Qt's text boxes. Attach records each box with its slot in
 * parallel vectors, adds a WritingHighlighter on its document, and routes its tool tips and
 * context menu through this view. A highlighter asks the view for the marks of the whole text and
 * caches them while the text stays the same. Word lists that arrive from a reading thread reach
 * this object's thread through a queued call. Changed then clears every highlighter's cache,
 * redraws all boxes and emits WordsChanged. ShowFindingsList builds a separate dialog that lists
 * findings and calls back when one is activated.
 */
#include "ui/writing_help.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolTip>
#include <QVBoxLayout>

#include "editor/editor.h"
#include "ui/text_box.h"

namespace varnelle {
namespace {

// Coloured marks also make the text demi-bold. A wave line becomes the spell-check underline and
// any other line kind becomes dotted, both in the mark's colour.
QTextCharFormat FormatOf(MarkKind kind) {
  const MarkLook look = LookOf(kind);
  const QColor colour(static_cast<QRgb>(look.colour));
  QTextCharFormat format;
  if (look.text_coloured) {
    format.setForeground(colour);
    format.setFontWeight(QFont::DemiBold);
  }
  if (look.line != MarkLine::kNone) {
    format.setUnderlineStyle(look.line == MarkLine::kWave ? QTextCharFormat::SpellCheckUnderline
                                                          : QTextCharFormat::DotLine);
    format.setUnderlineColor(colour);
  }
  return format;
}

// What the box can do as its menu opens.
BoxState StateOf(const ItemTextBox* box) {
  // Taken when the menu opens; BoxMenu uses it to decide which entries are enabled.
  BoxState state;
  state.editable = !box->isReadOnly();
  state.can_undo = box->document()->isUndoAvailable();
  state.has_selection = box->textCursor().hasSelection();
  state.can_paste = box->canPaste();
  state.has_text = !box->document()->isEmpty();
  return state;
}

}  // namespace

WritingHelpView::WritingHelpView(Editor& editor, std::unique_ptr<SpellerSource> spellers,
                                 WritingHelpContext context, QObject* parent)
    : QObject(parent), editor_(editor), spellers_(std::move(spellers)) {
  // The context points at the spellers that spellers_ owns, so they live as long as this view
  // does.
  context.spellers = spellers_.get();
  // From the reading's thread: the words are taken on the window's, if it is still there.
  QPointer<WritingHelpView> self(this);
  context.words_ready = [self] {
    QMetaObject::invokeMethod(
        self.data(), [self] { if (self) self->Changed(self->help_->TakeWords()); },
        Qt::QueuedConnection);
  };
  // The view's own spellers and words_ready have replaced whatever the caller put into the
  // context.
  help_ = std::make_unique<WritingHelp>(editor, std::move(context));
}

// The help goes first: its readings stop before this object does.
WritingHelpView::~WritingHelpView() { help_.reset(); }

// boxes_, slots_ and highlighters_ stay index-aligned: entry k of each belongs to the same box.
void WritingHelpView::Attach(ItemTextBox* box, int slot) {
  boxes_.push_back(box);
  slots_.push_back(slot);
  highlighters_.push_back(new WritingHighlighter(box, slot, *this));
  // Tool tip events go to the viewport, not to the box, so that is what the filter watches.
  box->viewport()->installEventFilter(this);
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& pos) {
    QMenu* menu = ContextMenu(box, pos);
    // popup does not block, and the menu frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(box->viewport()->mapToGlobal(pos));
  });
}

void WritingHelpView::Begin() { help_->Begin(); }

void WritingHelpView::UseGame() { Changed(help_->UseGame()); }

// Unlike UseGame, a new item always redraws every box and emits WordsChanged.
void WritingHelpView::UseItem() {
  help_->UseItem();
  Changed(true);
}

void WritingHelpView::WaitForGameWords() {
  Changed(help_->WaitForWords());
  // Delivers a queued words_ready call at once, so words read by another thread are taken before
  // this returns.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// False means the known words are the same, so nothing is redrawn and no signal is sent.
void WritingHelpView::Changed(bool words_changed) {
  if (!words_changed) return;
  Rehighlight();
  emit WordsChanged();
}

// A box that was never attached gives -1.
int WritingHelpView::SlotOf(const ItemTextBox* box) const {
  for (size_t k = 0; k < boxes_.size(); ++k) {
    if (boxes_[k] == box) return slots_[k];
  }
  return -1;
}

std::vector<TextMark> WritingHelpView::MarksOf(int slot, const QString& text) const {
  return help_->Marks(slot, text.toStdString());
}

// Each highlighter of the box is redrawn, with the document's signals held as in Rehighlight.
void WritingHelpView::TextChanged(ItemTextBox* box) {
  for (size_t k = 0; k < boxes_.size(); ++k) {
    if (boxes_[k] != box) continue;
    const QSignalBlocker quiet(box->document());
    highlighters_[k]->rehighlight();
  }
}

QString WritingHelpView::ToolTipAt(ItemTextBox* box, int position) const {
  // This test comes before the position check, so a placeholder box gives its sentence at any
  // position.
  if (box->ShowsUntouchedPlaceholder()) {
    return QString::fromStdString(editor_.MissingTextSentence(SlotOf(box)));
  }
  if (position < 0) return QString();
  return QString::fromStdString(help_->ToolTipAt(SlotOf(box), box->Text().toStdString(),
                                                 static_cast<size_t>(position)));
}

QMenu* WritingHelpView::ContextMenu(ItemTextBox* box, const QPoint& pos) {
  auto* menu = new QMenu(box);
  menu->setObjectName(QStringLiteral("mnuBoxContext"));
  // The document position under the mouse, not the box's text cursor.
  const int position = box->cursorForPosition(pos).position();
  // While the placeholder shows, the menu is built as if the text were empty.
  const std::string text =
      box->ShowsUntouchedPlaceholder() ? std::string() : box->Text().toStdString();
  for (const BoxMenuEntry& entry :
       help_->BoxMenu(SlotOf(box), text, static_cast<size_t>(position), StateOf(box))) {
    if (entry.command == BoxCommand::kSeparator) {
      menu->addSeparator();
      continue;
    }
    if (entry.command == BoxCommand::kInsertToken) {
      QMenu* tokens = InsertTokenMenu(menu, [box]() -> QTextEdit* { return box; });
      tokens->setTitle(QString::fromStdString(entry.caption));
      tokens->setEnabled(entry.enabled);
      menu->addMenu(tokens);
      continue;
    }
    QAction* a = menu->addAction(QString::fromStdString(entry.caption));
    a->setEnabled(entry.enabled);
    const QString entry_text = QString::fromStdString(entry.text);
    switch (entry.command) {
      case BoxCommand::kReplaceWord: {
        a->setObjectName(QStringLiteral("actSuggestion"));
        const int begin = static_cast<int>(entry.begin);
        const int end = static_cast<int>(entry.end);
        // A separate cursor selects begin..end, the range given when the menu was built, and types
        // the suggestion over it; the box's own cursor is not moved.
        connect(a, &QAction::triggered, box, [box, begin, end, entry_text] {
          QTextCursor c(box->document());
          c.setPosition(begin);
          c.setPosition(end, QTextCursor::KeepAnchor);
          c.insertText(entry_text);
        });
        break;
      }
      case BoxCommand::kAddToDictionary:
        a->setObjectName(QStringLiteral("actAddToDictionary"));
        connect(a, &QAction::triggered, this, [this, entry_text] { AddToDictionary(entry_text); });
        break;
      case BoxCommand::kUndo:
        connect(a, &QAction::triggered, box, &QTextEdit::undo);
        break;
      case BoxCommand::kCut:
        connect(a, &QAction::triggered, box, &QTextEdit::cut);
        break;
      case BoxCommand::kCopy:
        connect(a, &QAction::triggered, box, &QTextEdit::copy);
        break;
      case BoxCommand::kPaste:
        connect(a, &QAction::triggered, box, &QTextEdit::paste);
        break;
      case BoxCommand::kDelete:
        // With no selection, nothing is removed.
        connect(a, &QAction::triggered, box, [box] { box->textCursor().removeSelectedText(); });
        break;
      case BoxCommand::kSelectAll:
        connect(a, &QAction::triggered, box, &QTextEdit::selectAll);
        break;
      default:
        break;
    }
  }
  return menu;
}

// target is called only when a token is chosen, so the box can be picked then. A null or read-only
// box gets nothing.
QMenu* WritingHelpView::InsertTokenMenu(QWidget* parent, std::function<QTextEdit*()> target) {
  auto* menu = new QMenu(QStringLiteral("Insert &Token"), parent);
  menu->setObjectName(QStringLiteral("mnuInsertToken"));
  // One submenu a group, so that no menu covers the screen.
  for (const TokenMenuGroup& group : TokenMenuGroups()) {
    QMenu* submenu = menu->addMenu(QString::fromStdString(group.caption));
    for (const TokenMenuEntry& token : group.entries) {
      const QString name = QString::fromStdString(token.token);
      QAction* a = submenu->addAction(QString::fromStdString(token.caption));
      a->setData(name);
      a->setToolTip(QString::fromStdString(token.becomes));
      // The menu is the context of the connection, so the handler goes away with the menu.
      connect(a, &QAction::triggered, menu, [target, name] {
        QTextEdit* box = target();
        if (!box || box->isReadOnly()) return;
        box->textCursor().insertText(name);
        box->setFocus();
      });
    }
  }
  return menu;
}

void WritingHelpView::AddToDictionary(const QString& word) {
  Changed(help_->AddToDictionary(word.toStdString()));
}

void WritingHelpView::Rehighlight() {
  for (QSyntaxHighlighter* h : highlighters_) {
    // Every entry was made in Attach as a WritingHighlighter. Forgetting first makes
    // highlightBlock ask for marks again even though the text is the same.
    static_cast<WritingHighlighter*>(h)->Forget();
    // Marks changed, not the text: the box must not tell the window its text changed.
    const QSignalBlocker quiet(h->document());
    h->rehighlight();
  }
}

bool WritingHelpView::eventFilter(QObject* watched, QEvent* event) {
  // Only tool tip events on a watched viewport are handled here; returning true keeps them from
  // the viewport.
  if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
  for (const QPointer<ItemTextBox>& box : boxes_) {
    // A box that has been destroyed is skipped.
    if (!box || box->viewport() != watched) continue;
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = ToolTipAt(box, box->cursorForPosition(help->pos()).position());
    if (tip.isEmpty()) {
      // An empty tip hides any tip still showing.
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, box->viewport());
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

WritingHighlighter::WritingHighlighter(ItemTextBox* box, int slot, const WritingHelpView& help)
    : QSyntaxHighlighter(box->document()), box_(box), slot_(slot), help_(help) {}

void WritingHighlighter::highlightBlock(const QString& text) {
  // The placeholder of a missing text is the program's, not the user's.
  if (box_->ShowsUntouchedPlaceholder()) return;
  // Text() keeps one character for each line break, so mark positions line up with document
  // positions such as currentBlock().position().
  const QString whole = box_->Text();
  if (!marked_ || whole != marked_text_) {
    marks_ = help_.MarksOf(slot_, whole);
    marked_text_ = whole;
    marked_ = true;
  }
  const size_t begin = static_cast<size_t>(currentBlock().position());
  const size_t end = begin + static_cast<size_t>(text.size());
  for (const TextMark& mark : marks_) {
    // Only marks that overlap this block count. A block at 10 holding 5 characters covers [10,15);
    // a mark [8,12) is clipped to [10,12) and formatted at offset 0, length 2.
    if (mark.end <= begin || mark.begin >= end) continue;
    const size_t from = std::max(mark.begin, begin);
    const size_t to = std::min(mark.end, end);
    setFormat(static_cast<int>(from - begin), static_cast<int>(to - from), FormatOf(mark.kind));
  }
}

QWidget* ShowFindingsList(QWidget* parent, const std::vector<Finding>& findings,
                          std::function<void(const Finding&)> go_to) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("FindingsList"));
  dialog->setWindowTitle(QStringLiteral("Findings"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* list = new QListWidget(dialog);
  list->setObjectName(QStringLiteral("LstFindings"));
  list->setAccessibleName(QStringLiteral("Findings"));
  list->setWordWrap(true);
  // With no findings, the one line has no handler, so activating it does nothing.
  if (findings.empty()) {
    list->addItem(QString::fromLatin1(kNothingFound));
  } else {
    for (const Finding& f : findings) list->addItem(QString::fromStdString(FindingLine(f)));
    // Double-click or Enter: the box, at the finding.
    QObject::connect(list, &QListWidget::itemActivated, dialog,
                     [list, findings, go_to = std::move(go_to)](QListWidgetItem* item) {
                       const int row = list->row(item);
                       if (row >= 0 && static_cast<size_t>(row) < findings.size() && go_to) {
                         go_to(findings[static_cast<size_t>(row)]);
                       }
                     });
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // The Close button emits rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);
  dialog->resize(560, 320);
  dialog->show();
  return dialog;
}

}  // namespace varnelle
