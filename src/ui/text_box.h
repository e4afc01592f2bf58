// One of the four item-text boxes. It remembers the bytes it was filled with, so that a text
// shown and saved unedited goes back to the file exactly as it came, line breaks included.
#pragma once

#include <QTextEdit>
#include <optional>
#include <string>

#include "platform/status.h"
#include "ui/code_page.h"

namespace varnelle {

class ItemTextBox : public QTextEdit {
  Q_OBJECT
 public:
  explicit ItemTextBox(QWidget* parent = nullptr);

  // The box's plain text, line breaks as "\n".
  QString Text() const;
  // Replaces the whole content with plain text.
  void SetText(const QString& text);
  // Replaces the whole content with a text read from the game's files.
  void SetBytes(const std::string& bytes, const CodePage& code_page);
  // The bytes to store for the box's text: exactly the bytes it was filled with when the text is
  // unchanged; otherwise the text in the code page, with CR LF line breaks when the text it was
  // filled with used them.
  Result<std::string> Bytes(const CodePage& code_page) const;

 private:
  std::optional<std::string> original_bytes_;
  QString original_text_;
  bool crlf_ = false;
};

}  // namespace varnelle
