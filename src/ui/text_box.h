// One of the four item-text boxes. It remembers the bytes it was filled with, so that a text
// shown and saved unedited goes back to the file exactly as it came, line breaks included, and
// it knows whether it still shows the untouched placeholder of a missing text.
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
  // Shows "<NO TEXT>" for a text the item does not have, as the empty box's placeholder: typing
  // starts from an empty box. Until the user types, the box stands for an empty text.
  void ShowMissingText();
  // A box for a name holds one line: Enter adds no line break, and a line break pasted or
  // dropped into it becomes a space.
  void SetSingleLine(bool single_line) { single_line_ = single_line; }

  // The bytes to store for the box's text: nothing for the untouched placeholder of a missing
  // text; exactly the bytes it was filled with when the text is unchanged; otherwise the text in
  // the code page, with CR LF line breaks when the text it was filled with used them.
  Result<std::string> Bytes(const CodePage& code_page) const;
  // Whether the box would store something other than what it was filled with or last saved.
  bool Edited() const;
  // Whether it shows the placeholder of a missing text: nothing has been typed into it, or all
  // of it was erased again.
  bool ShowsUntouchedPlaceholder() const;
  // The box's text was just stored as `bytes`: they are what it now stands for.
  void MarkSaved(const std::string& bytes);

 protected:
  // A key that a command of the window is reached by goes to the command, even where the
  // editor would use it too (Ctrl+E moves to the end of the line on Linux).
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // Makes the current text the one the box was filled with.
  void TakeAsOriginal(std::optional<std::string> bytes);

  std::optional<std::string> original_bytes_;
  QString original_text_;
  bool crlf_ = false;
  bool placeholder_ = false;
  bool single_line_ = false;
};

}  // namespace varnelle
