#include "ui/text_box.h"

#include <QTextDocument>

namespace varnelle {

ItemTextBox::ItemTextBox(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setTabChangesFocus(true);
}

QString ItemTextBox::Text() const {
  // toRawText keeps no-break spaces, which toPlainText would turn into plain spaces.
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void ItemTextBox::SetText(const QString& text) {
  original_bytes_.reset();
  crlf_ = false;
  setPlainText(text);
  original_text_ = Text();
}

void ItemTextBox::SetBytes(const std::string& bytes, const CodePage& code_page) {
  QString text = code_page.Decode(bytes);
  crlf_ = text.contains(QLatin1String("\r\n"));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  setPlainText(text);
  original_bytes_ = bytes;
  original_text_ = Text();
}

Result<std::string> ItemTextBox::Bytes(const CodePage& code_page) const {
  QString text = Text();
  if (original_bytes_ && text == original_text_) return *original_bytes_;
  if (crlf_) text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  return code_page.Encode(text);
}

}  // namespace varnelle
