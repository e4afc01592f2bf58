#include "ui/status_sentence.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

namespace varnelle {

QString FitSentence(const QFontMetrics& metrics, const QString& sentence, const QString& path,
                    int room) {
  if (metrics.horizontalAdvance(sentence) <= room) return sentence;
  QString shown = sentence;
  if (!path.isEmpty() && sentence.contains(path)) {
    const int rest = metrics.horizontalAdvance(QString(sentence).remove(path));
    // The path keeps at least its two ends around the ellipsis.
    const int path_room =
        std::max(room - rest, metrics.horizontalAdvance(QStringLiteral("/...//")));
    shown.replace(path, metrics.elidedText(path, Qt::ElideMiddle, path_room));
  }
  return metrics.elidedText(shown, Qt::ElideMiddle, room);
}

StatusSentence::StatusSentence(int first_room, QWidget* parent)
    : QLabel(parent), first_room_(first_room) {
  // The bar gives it the room there is; a long sentence never widens the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusSentence::SetSentence(const QString& sentence, const QString& path) {
  sentence_ = sentence;
  path_ = path;
  setToolTip(sentence);
  setAccessibleName(sentence);
  Fit();
}

void StatusSentence::ClearSentence() {
  sentence_.clear();
  path_.clear();
  clear();
  setToolTip(QString());
  setAccessibleName(QString());
}

void StatusSentence::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void StatusSentence::Fit() {
  // Until the bar has placed it, its width says nothing.
  const int room =
      testAttribute(Qt::WA_Resized) ? contentsRect().width() - 2 * margin() : first_room_;
  setText(FitSentence(fontMetrics(), sentence_, path_, room));
}

}  // namespace varnelle
