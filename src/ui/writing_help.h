// The Qt face of help while writing (editor/writing_help.h decides it all): the marks of each
// item box drawn as the user types, the tool tip of a finding, the box's context menu with the
// suggestions for a word and Add to Dictionary, the Insert Token menus, and the list of the
// findings in a window of its own.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <functional>
#include <memory>
#include <vector>

#include "editor/writing_help.h"

class QMenu;
class QTextEdit;

namespace varnelle {

class ItemTextBox;

class WritingHelpView : public QObject {
  Q_OBJECT
 public:
  // `context` without its spellers and words_ready, which the view gives: the spellers come from
  // `spellers`, which it keeps until its readings have stopped.
  WritingHelpView(Editor& editor, std::unique_ptr<SpellerSource> spellers,
                  WritingHelpContext context, QObject* parent = nullptr);
  ~WritingHelpView() override;

  // Marks the text of the box of `slot` as it is typed, and gives the box its context menu and
  // tool tips.
  void Attach(ItemTextBox* box, int slot);

  // The window was shown: the speller and the game's words are read from now on.
  void Begin();
  // After kGameChanged and kItemChanged.
  void UseGame();
  void UseItem();
  // The text of `box` changed: its marks are drawn anew (a finding may lie in another line).
  void TextChanged(ItemTextBox* box);
  // Waits for the speller and the game's words and takes them (tests).
  void WaitForGameWords();

  bool has_dictionary() const { return help_->checks_spelling(); }
  const TextLanguage& language() const { return help_->language(); }
  size_t game_word_count() const { return help_->game_word_count(); }
  CheckContext Context() const { return help_->Context(); }

  // What the tool tip of `box` says at `position` of its document; empty for nothing. A box
  // showing the placeholder of a missing text says why the text is missing.
  QString ToolTipAt(ItemTextBox* box, int position) const;
  // The box's context menu at `pos` (viewport coordinates); the caller owns it.
  QMenu* ContextMenu(ItemTextBox* box, const QPoint& pos);
  // A menu of the known tokens, each with what it becomes, that inserts the one chosen at the
  // cursor of the box `target` gives when chosen.
  QMenu* InsertTokenMenu(QWidget* parent, std::function<QTextEdit*()> target);
  // Adds `word` to the user's words for the language and marks the boxes again.
  void AddToDictionary(const QString& word);

  // The marks of the box of `slot` holding `text` (UTF-16 positions).
  std::vector<TextMark> MarksOf(int slot, const QString& text) const;

 signals:
  // The words known changed (the game's came in, the user added one): findings change too.
  void WordsChanged();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void Rehighlight();
  void Changed(bool words_changed);
  int SlotOf(const ItemTextBox* box) const;

  const Editor& editor_;
  std::unique_ptr<SpellerSource> spellers_;
  std::unique_ptr<WritingHelp> help_;
  std::vector<QPointer<ItemTextBox>> boxes_;
  std::vector<int> slots_;
  std::vector<QSyntaxHighlighter*> highlighters_;
};

// Draws the marks of one box's text as the editor's writing help gives them.
class WritingHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  WritingHighlighter(ItemTextBox* box, int slot, const WritingHelpView& help);
  // The words known changed: the marks of the same text may be others.
  void Forget() { marked_ = false; }

 protected:
  void highlightBlock(const QString& text) override;

 private:
  ItemTextBox* box_;
  int slot_;
  const WritingHelpView& help_;
  // The marks of the whole text, kept while the text is the same.
  bool marked_ = false;
  QString marked_text_;
  std::vector<TextMark> marks_;
};

// Shows `findings`, those of the open item, one line each, in a window of their own; "Nothing
// found." for none. A line double-clicked or entered calls `go_to` with its finding, to open its
// box there. The window closes itself when closed.
QWidget* ShowFindingsList(QWidget* parent, const std::vector<Finding>& findings,
                          std::function<void(const Finding&)> go_to);

}  // namespace varnelle
