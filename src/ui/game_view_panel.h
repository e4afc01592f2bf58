// View > Game View in the Qt face: the text of the box with the caret drawn as the game would
// show it, from the runs the editor's GameView gives (editor/game_view.h), with the sample main
// character chosen under it: a name, a gender and a class. The engine has already broken the
// lines where the game's panel would; the view draws them as they are and wraps nothing again.
#pragma once

#include <QWidget>
#include <vector>

#include "editor/game_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QTextDocument;

namespace varnelle {

class GameViewPanel : public QWidget {
  Q_OBJECT
 public:
  GameViewPanel(const Editor& editor, QWidget* parent = nullptr);

  // Shows the text of the box of `slot`, the one with the caret.
  void Show(int slot);
  // Draws the same box again: its text, the game or the character changed.
  void Redraw() { Show(slot_); }
  int slot() const { return slot_; }

  QTextBrowser* text_view() const { return text_; }

 private:
  GameView view_;
  int slot_ = 0;
  QTextBrowser* text_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* gender_ = nullptr;
  QComboBox* class_ = nullptr;
  QLabel* note_ = nullptr;
};

// Replaces what `document` holds with `runs`: each in its colour (the document's own for none),
// what a token became underlined with dots, what the game does not know with a red wave, a new
// line at each line break.
void DrawRuns(QTextDocument& document, const std::vector<GameTextRun>& runs);

}  // namespace varnelle
