// One of the four item-text boxes. It shows what the editor holds and hands on what the user
// types; the editor keeps what the box was filled with and decides what is an edit. The box
// knows whether it still shows the untouched placeholder of a missing text.
#pragma once

#include <QTextEdit>

namespace varnelle {

class ItemTextBox : public QTextEdit {
  Q_OBJECT
 public:
  explicit ItemTextBox(QWidget* parent = nullptr);

  // The box's plain text, line breaks as "\n".
  QString Text() const;
  // Replaces the whole content with plain text.
  void SetText(const QString& text);
  // Shows "<NO TEXT>" for a text the item does not have, as the empty box's placeholder: typing
  // starts from an empty box. Until the user types, the box stands for an empty text.
  void ShowMissingText();
  // A box for a name holds one line: Enter adds no line break, a line break pasted or dropped
  // into it becomes a space, and a long name never wraps: the box scrolls sideways.
  void SetSingleLine(bool single_line);

  // Whether it shows the placeholder of a missing text: nothing has been typed into it, or all
  // of it was erased again.
  bool ShowsUntouchedPlaceholder() const;
  // The text is missing no more (it was saved): erased, the box is an empty text.
  void DropPlaceholder();
  bool HasPlaceholder() const { return placeholder_; }

 protected:
  // A key that a command of the window is reached by goes to the command, even where the
  // editor would use it too (Ctrl+E moves to the end of the line on Linux).
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  bool placeholder_ = false;
  bool single_line_ = false;
};

}  // namespace varnelle
