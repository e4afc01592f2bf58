/*
 * Renders the runs of text from GameView into a read-only text browser, styled as the game would
 * show them, with the sample character's name, gender and class edited in a form underneath. Show
 * asks the view for the content of one slot, remembers that slot, sizes the browser to the game's
 * panel width and redraws the document. Any change in the form updates the view's character and
 * then calls Redraw, which calls Show again for the remembered slot.
 */
#include "ui/game_view_panel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace varnelle {
namespace {

// A run with no colour leaves the foreground unset, so the document's default colour applies.
QTextCharFormat FormatOf(const GameTextRun& run) {
  QTextCharFormat format;
  if (run.colour) {
    const Colour& c = *run.colour;
    format.setForeground(QColor(c.red, c.green, c.blue, c.alpha));
  }
  if (run.kind == RunKind::kToken) {
    // Lightly: the reader sees the sample, the writer that it is one.
    format.setUnderlineStyle(QTextCharFormat::DotLine);
  } else if (run.kind == RunKind::kUnknown) {
    // The red wave marks text the game does not recognise, so it stands out more than the dotted
    // line under a token.
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
  }
  return format;
}

QComboBox* ChoiceBox(const std::vector<std::string>& choices, QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const std::string& choice : choices) box->addItem(QString::fromStdString(choice));
  return box;
}

}  // namespace

// Clears the document first, so each call replaces the whole text rather than adding to it.
void DrawRuns(QTextDocument& document, const std::vector<GameTextRun>& runs) {
  document.clear();
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  for (const GameTextRun& run : runs) {
    // A line break becomes a new block; it is never inserted as text, so the lines match the
    // engine's breaks exactly.
    if (run.kind == RunKind::kLineBreak) {
      cursor.insertBlock();
    } else {
      cursor.insertText(QString::fromStdString(run.text), FormatOf(run));
    }
  }
  cursor.endEditBlock();
}

GameViewPanel::GameViewPanel(const Editor& editor, QWidget* parent)
    : QWidget(parent), view_(editor) {
  setObjectName(QStringLiteral("GameView"));
  auto* layout = new QVBoxLayout(this);

  text_ = new QTextBrowser(this);
  text_->setObjectName(QStringLiteral("TxtGameView"));
  text_->setAccessibleName(QStringLiteral("The text as the game shows it"));
  // The engine broke the lines where the game's panel does.
  text_->setLineWrapMode(QTextEdit::NoWrap);
  text_->setOpenLinks(false);
  // Every Show replaces the whole document, so there is no editing history worth keeping.
  text_->document()->setUndoRedoEnabled(false);
  layout->addWidget(text_, 1);

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("LblGameViewNote"));
  note_->setAccessibleName(QStringLiteral("Game view note"));
  note_->setWordWrap(true);
  layout->addWidget(note_);

  auto* form = new QFormLayout;
  const SampleCharacter& character = view_.character();
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("TxtGameViewName"));
  name_->setAccessibleName(QStringLiteral("Character's name"));
  name_->setPlaceholderText(QString::fromStdString(character.name));
  gender_ = ChoiceBox(GameView::GenderChoices(), this);
  gender_->setObjectName(QStringLiteral("CboGameViewGender"));
  gender_->setAccessibleName(QStringLiteral("Character's gender"));
  // The combo's index is used directly as the Gender value, so GenderChoices must list the genders
  // in the enum's order.
  gender_->setCurrentIndex(static_cast<int>(character.gender));
  class_ = ChoiceBox(GameView::ClassChoices(), this);
  class_->setObjectName(QStringLiteral("CboGameViewClass"));
  class_->setAccessibleName(QStringLiteral("Character's class"));
  class_->setCurrentText(QString::fromStdString(character.class_name));
  form->addRow(QStringLiteral("&Name:"), name_);
  form->addRow(QStringLiteral("G&ender:"), gender_);
  form->addRow(QStringLiteral("C&lass:"), class_);
  layout->addLayout(form);

  connect(name_, &QLineEdit::textChanged, this, [this](const QString& name) {
    // An empty name keeps the one before; the placeholder says which.
    view_.SetCharacterName(name.toStdString());
    // The placeholder is read back from the view after the change, so an empty box shows the name
    // the view kept.
    name_->setPlaceholderText(QString::fromStdString(view_.character().name));
    Redraw();
  });
  connect(gender_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Any index other than the female one maps to male.
    view_.SetGender(index == static_cast<int>(Gender::kFemale) ? Gender::kFemale : Gender::kMale);
    Redraw();
  });
  connect(class_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    view_.SetClass(name.toStdString());
    Redraw();
  });
}

void GameViewPanel::Show(int slot) {
  slot_ = slot;
  const GameViewContent content = view_.Show(slot);
  QFont font(QString::fromLatin1(content.panel.font));
  font.setStyleHint(QFont::Serif);
  // A size of zero or less keeps the font's own size.
  if (content.panel.font_pixels > 0) font.setPixelSize(content.panel.font_pixels);
  QTextDocument* document = text_->document();
  // The font is only set when it changes, which avoids laying the text out again for nothing.
  if (document->defaultFont() != font) document->setDefaultFont(font);
  // As wide as the game's panel, in this font rather than the one the lines were measured in,
  // and the scroll bar beside it.
  const char* sample = "The quick brown fox jumps over the lazy dog, said Aerin.";
  // The sample's width in the panel's own metrics is clamped to at least 1 so the division cannot
  // be by zero; for a panel 300 wide, a sample 400 wide there and 460 wide in this font, the width
  // becomes 300*460/400 = 345.
  const int measured = std::max(1, TextWidth(sample, content.panel));
  const int width = content.panel.width *
                    QFontMetrics(font).horizontalAdvance(QString::fromLatin1(sample)) / measured;
  // Both margins and both frame edges count, one on each side of the text.
  const int margins = 2 * (static_cast<int>(document->documentMargin()) + text_->frameWidth());
  // The browser is never narrower than the panel itself, and it adds room for the scroll bar so a
  // scrolling text keeps its lines unbroken.
  text_->setMinimumWidth(std::max(content.panel.width, width) + margins +
                         text_->verticalScrollBar()->sizeHint().width());
  DrawRuns(*document, content.runs);
  const QString tip = QString::fromStdString(content.tool_tip);
  text_->setToolTip(tip);
  text_->setAccessibleDescription(tip);
  note_->setText(QString::fromStdString(content.note));
  // The note only takes up space when there is something to say.
  note_->setVisible(!content.note.empty());
}

}  // namespace varnelle
