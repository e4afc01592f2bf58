#include "ui/text_box.h"

#include <QAction>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

#include "strings/item_texts.h"

namespace varnelle {

ItemTextBox::ItemTextBox(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setTabChangesFocus(true);
}

void ItemTextBox::SetSingleLine(bool single_line) {
  single_line_ = single_line;
  setLineWrapMode(single_line ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
  if (!single_line) return;
  // One line, shown whole: no scroll bar takes its room, and the text scrolls with the cursor.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool ItemTextBox::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* command : window()->findChildren<QAction*>()) {
      if (command->isEnabled() && command->shortcuts().contains(pressed)) {
        event->ignore();  // not the box's: the shortcut goes on to the command
        return true;
      }
    }
  }
  return QTextEdit::event(event);
}

void ItemTextBox::keyPressEvent(QKeyEvent* event) {
  if (single_line_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    event->ignore();  // a name has no second line; the key goes on to the window
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void ItemTextBox::insertFromMimeData(const QMimeData* source) {
  if (!single_line_ || !source->hasText()) {
    QTextEdit::insertFromMimeData(source);
    return;
  }
  // Only the text is taken (the box is plain text anyway), on one line.
  QString text = source->text();
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  for (const QChar br : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator),
                         QChar(QChar::ParagraphSeparator)}) {
    text.replace(br, QLatin1Char(' '));
  }
  textCursor().insertText(text);
  ensureCursorVisible();
}

QString ItemTextBox::Text() const {
  // toRawText keeps no-break spaces, which toPlainText would turn into plain spaces.
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void ItemTextBox::SetText(const QString& text) {
  placeholder_ = false;
  setPlaceholderText(QString());
  setPlainText(text);
  // Whatever the user types from here on marks the document modified; undoing it all clears the
  // mark again.
  document()->setModified(false);
}

void ItemTextBox::ShowMissingText() {
  SetText(QString());
  setPlaceholderText(QString::fromLatin1(kMissingTextShown));
  placeholder_ = true;
}

bool ItemTextBox::ShowsUntouchedPlaceholder() const {
  // Typed and erased again, the box shows the placeholder again and stands for what it shows.
  return placeholder_ && document()->isEmpty();
}

void ItemTextBox::DropPlaceholder() {
  placeholder_ = false;
  setPlaceholderText(QString());
}

}  // namespace varnelle
