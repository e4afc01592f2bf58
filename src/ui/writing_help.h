// Help while writing in the item's boxes: words the dictionary of the game's language does not
// know underlined as the user types, with suggestions and "Add to dictionary" on the box's
// context menu; the tokens the game replaces shown apart, and a token it does not replace or a
// "<" without its ">" marked, with a tool tip saying what the game will show; an Insert Token
// menu; and the findings of the open item's texts, counted for the status bar.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "checks/language.h"
#include "checks/personal_words.h"
#include "checks/speller.h"
#include "checks/text_checks.h"
#include "games/game_layout.h"
#include "platform/file_system.h"
#include "strings/item_texts.h"

class QMenu;
class QTextEdit;

namespace varnelle {

class ItemTextBox;

class WritingHelp : public QObject {
  Q_OBJECT
 public:
  // `dictionary_folders`: where dictionaries are looked for (none: no spelling);
  // `settings_folder`: where the user's own words are kept ("" keeps them for the run only).
  WritingHelp(FileSystem& fs, std::vector<std::string> dictionary_folders,
              std::string settings_folder, QObject* parent = nullptr);
  ~WritingHelp() override;

  // Underlines and marks the box's text as it is typed, and gives it the context menu.
  void Attach(ItemTextBox* box);

  // The game in use: the dictionary of its language and the user's words for it. Its own words
  // come later, from ReadGameWords.
  void SetGame(const GameLayout& layout, const std::string& user_locale);
  // Reads the words of the game's table in the background; the boxes are marked again when they
  // are in.
  void ReadGameWords(const std::string& dialogue, const std::string& encoding);
  // Waits for the game's words (tests, and a window closing).
  void WaitForGameWords();
  // The open item's texts as the table holds them: their words are theirs, not the game's.
  void SetItemTexts(const ItemTexts& texts, const std::string& encoding);

  bool has_dictionary() const { return speller_->available(); }
  const TextLanguage& language() const { return language_; }
  size_t game_word_count() const { return game_words_.size(); }

  // What the tool tip says at character `position` of `line`: a token's or an unknown word's
  // sentence; empty for anything else.
  QString ToolTipAt(const QString& line, int position) const;
  // The box's context menu at `pos` (viewport coordinates): suggestions and "Add to dictionary"
  // for an unknown word there, the box's own commands, and Insert Token. The caller owns it.
  QMenu* ContextMenu(ItemTextBox* box, const QPoint& pos);
  // A menu of the known tokens, each with what it becomes, that inserts the one chosen at the
  // cursor of the box `target` gives when chosen.
  QMenu* InsertTokenMenu(QWidget* parent, std::function<QTextEdit*()> target);
  // Adds `word` to the user's words for the language and marks the boxes again.
  void AddToDictionary(const QString& word);

  // What the highlighter and the tool tips check words against.
  CheckContext Context() const;

 signals:
  // The words known changed (the game's came in, the user added one): findings change too.
  void WordsChanged();
  // Something to tell the user in the status bar.
  void Note(const QString& text);

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void Rehighlight();

  FileSystem& fs_;
  std::vector<std::string> dictionary_folders_;
  std::string settings_folder_;
  TextLanguage language_;
  std::unique_ptr<Speller> speller_;
  PersonalWords personal_;
  WordSet game_words_;
  WordSet item_words_;
  std::thread reader_;
  std::vector<QPointer<ItemTextBox>> boxes_;
  std::vector<QSyntaxHighlighter*> highlighters_;
  // Languages the user was told have no dictionary, so that it is said once.
  std::vector<std::string> told_no_dictionary_;
  int generation_ = 0;  // the game in use; words read for an earlier one are dropped
};

// Marks one box's text: known tokens apart, unknown tokens and an open "<" with an orange wavy
// line, unknown words with a red one.
class WritingHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  WritingHighlighter(ItemTextBox* box, const WritingHelp& help);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  ItemTextBox* box_;
  const WritingHelp& help_;
};

// Shows `lines`, the findings of the open item, in a window of their own; "Nothing found." for
// none. The window closes itself when closed.
QWidget* ShowFindingsList(QWidget* parent, const QStringList& lines);

}  // namespace varnelle
