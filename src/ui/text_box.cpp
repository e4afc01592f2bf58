#include "ui/text_box.h"

#include <QAction>
#include <QKeyEvent>
#include <QTextDocument>

#include "items/item_texts.h"

namespace varnelle {

ItemTextBox::ItemTextBox(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setTabChangesFocus(true);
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

QString ItemTextBox::Text() const {
  // toRawText keeps no-break spaces, which toPlainText would turn into plain spaces.
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void ItemTextBox::SetText(const QString& text) {
  crlf_ = false;
  placeholder_ = false;
  setPlainText(text);
  TakeAsOriginal(std::nullopt);
}

void ItemTextBox::SetBytes(const std::string& bytes, const CodePage& code_page) {
  QString text = code_page.Decode(bytes);
  crlf_ = text.contains(QLatin1String("\r\n"));
  placeholder_ = false;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  setPlainText(text);
  TakeAsOriginal(bytes);
}

void ItemTextBox::ShowMissingText() {
  SetText(QString::fromLatin1(kMissingTextShown));
  placeholder_ = true;
}

void ItemTextBox::TakeAsOriginal(std::optional<std::string> bytes) {
  original_bytes_ = std::move(bytes);
  original_text_ = Text();
  // Whatever the user types from here on marks the document modified; undoing it all clears the
  // mark again.
  document()->setModified(false);
}

bool ItemTextBox::ShowsUntouchedPlaceholder() const {
  return placeholder_ && !document()->isModified();
}

Result<std::string> ItemTextBox::Bytes(const CodePage& code_page) const {
  if (ShowsUntouchedPlaceholder()) return std::string();
  QString text = Text();
  if (original_bytes_ && text == original_text_) return *original_bytes_;
  if (crlf_) text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  return code_page.Encode(text);
}

bool ItemTextBox::Edited() const {
  // Once touched, the placeholder is a text the user wants saved, even typed back as it was.
  if (placeholder_) return document()->isModified();
  return Text() != original_text_;
}

void ItemTextBox::MarkSaved(const std::string& bytes) {
  // The untouched placeholder was saved as an empty text and goes on standing for one.
  if (ShowsUntouchedPlaceholder()) return;
  placeholder_ = false;
  TakeAsOriginal(bytes);
}

}  // namespace varnelle
