// The program's style: the platform's own, but for the icons of controls that may never be
// painted. A menu bar makes the icon of its overflow button as it is built, and making an icon
// from a file loads every image-format plugin of the system to find the file's format: work the
// first paint of the main window does not need, as its fixed-size menu bar never overflows. Such
// icons are made when first painted instead.
//
// And the box that has the keyboard focus is plain to see: a two-pixel outline in the
// highlight colour around it, where most styles draw a faint one.
#pragma once

#include <QProxyStyle>

namespace varnelle {

class StartupStyle final : public QProxyStyle {
 public:
  // Wraps the style named `base` ("fusion"), or the platform's default when it is empty.
  explicit StartupStyle(const QString& base = QString());

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
};

// Outlines `rect` as the focused box: two pixels of `colour` just inside it.
void DrawFocusOutline(QPainter* painter, const QRect& rect, const QColor& colour);

}  // namespace varnelle
