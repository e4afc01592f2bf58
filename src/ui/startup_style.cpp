/*
 * Wraps a base style and changes two things. The icons of the horizontal and vertical toolbar
 * extension buttons are handed out as DeferredIcon engines. Each engine calls the base style's
 * standardIcon only when something first asks it for a picture, size or size list, and then keeps
 * the result. Focused line edits, frames, combo boxes and spin boxes, and every focus rectangle,
 * are painted by the base style first and then get DrawFocusOutline drawn over them.
 */
#include "ui/startup_style.h"

#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>
#include <functional>
#include <optional>

namespace varnelle {
namespace {

// An icon made only when it is first asked for a picture.
class DeferredIcon final : public QIconEngine {
 public:
  explicit DeferredIcon(std::function<QIcon()> make) : make_(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // The clone copies only the factory, not an icon already made, so a cloned engine makes its own
  // icon when it is first used.
  QIconEngine* clone() const override { return new DeferredIcon(make_); }
  QString key() const override { return QStringLiteral("varnelle-deferred"); }

 private:
  // Every engine method goes through here: the first call runs make_ and keeps its result, and
  // later calls reuse it.
  const QIcon& Icon() {
    if (!icon_) icon_ = make_();
    return *icon_;
  }

  std::function<QIcon()> make_;
  std::optional<QIcon> icon_;
};

// Whether `option` draws the frame of the widget with the keyboard focus.
bool FocusedFrame(const QStyleOption* option, const QWidget* widget) {
  // A null option or widget gives no outline, and the state flags alone are not enough: the widget
  // itself must hold the focus.
  return option && (option->state & QStyle::State_HasFocus) &&
         (option->state & QStyle::State_Enabled) && widget && widget->hasFocus();
}

}  // namespace

void DrawFocusOutline(QPainter* painter, const QRect& rect, const QColor& colour) {
  // Saving and restoring leaves the caller's pen, brush and render hints as they were.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  QPen pen(colour, 2);
  pen.setJoinStyle(Qt::MiterJoin);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  // The two-pixel pen is centred on the path, so insetting by one keeps it inside: for a
  // 100-pixel-wide rect the sides run at x=1 and x=99 and cover columns 0–1 and 98–99.
  painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
  painter->restore();
}

void StartupStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  // The base draws first, so the outline lies on top of its frame.
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  switch (element) {
    case PE_FrameLineEdit:
    case PE_Frame:
      if (FocusedFrame(option, widget)) {
        DrawFocusOutline(painter, option->rect, option->palette.color(QPalette::Highlight));
      }
      break;
    case PE_FrameFocusRect:
      // Buttons and check boxes: the same outline as the boxes, not a faint dotted line.
      if (option) {
        DrawFocusOutline(painter, option->rect, option->palette.color(QPalette::Highlight));
      }
      break;
    default:
      break;
  }
}

void StartupStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if ((control == CC_ComboBox || control == CC_SpinBox) && FocusedFrame(option, widget)) {
    DrawFocusOutline(painter, option->rect, option->palette.color(QPalette::Highlight));
  }
}

StartupStyle::StartupStyle(const QString& base) : QProxyStyle(base) {}

QIcon StartupStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
  // All other icons come straight from the base style, made at once.
  if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton) {
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  QStyle* base = baseStyle();
  // QIcon takes ownership of the engine. The lambda asks the base style with no option or widget,
  // so the deferred icon is the base style's default one.
  return QIcon(new DeferredIcon([base, icon] { return base->standardIcon(icon); }));
}

}  // namespace varnelle
