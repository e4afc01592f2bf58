// StatusSentence: the sentence a command leaves over the main window's status bar. It shows
// whole at any width of the window: a path in it that does not fit is shortened in its middle,
// and a sentence still too long loses its middle rather than its end. The whole sentence is its
// tool tip and what a screen reader says.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QString>

namespace varnelle {

class StatusSentence : public QLabel {
  Q_OBJECT
 public:
  // `first_room`: the width to fit before the bar was first laid out.
  StatusSentence(int first_room, QWidget* parent);

  // Shows `sentence`, in which `path` (if not empty) is the part that may be shortened.
  void SetSentence(const QString& sentence, const QString& path = QString());
  // Empties it.
  void ClearSentence();
  const QString& sentence() const { return sentence_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();

  int first_room_;
  QString sentence_;
  QString path_;
};

// `sentence` as it fits in `room` pixels of `metrics`: `path` shortened in its middle first,
// then, when that is not enough, the sentence's own middle; never its end.
QString FitSentence(const QFontMetrics& metrics, const QString& sentence, const QString& path,
                    int room);

}  // namespace varnelle
