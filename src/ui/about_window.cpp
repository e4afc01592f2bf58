/*
 * Builds the fixed-size, modal About box: a picture, the program's name and version, a
 * description, the author, read-only terms of use, credits and an OK button. Every widget is
 * placed absolutely with TwipsRect, and the dialog size comes from Px. The constructor registers
 * the picture's resource, builds the widgets, then fills in the title and version. paintEvent
 * draws two etched separators over the dialog's normal painting.
 */
#include "ui/about_window.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "editor/about_texts.h"
#include "platform/version.h"
#include "ui/twips.h"

// The picture lives in a resource of a static library; it must be registered by hand.
static void RegisterAboutResources() { Q_INIT_RESOURCE(about); }

namespace varnelle {
namespace {

// The client area in the same units as the TwipsRect rectangles; Px turns it into the pixel size
// the dialog is fixed at, so the absolute rectangles below always fit.
constexpr int kClientWidth = 6705;
constexpr int kClientHeight = 5280;

// A blackletter face where the machine has one, else a serif.
QFont TitleFont(double points) {
  QFont font;
  // Families are tried in order and the first one the machine has is used; DejaVu Serif and the
  // generic serif are the last resorts, and the style hint covers a machine that has none of them.
  font.setFamilies({QStringLiteral("Old English Text MT"), QStringLiteral("UnifrakturMaguntia"),
                    QStringLiteral("UnifrakturCook"), QStringLiteral("URW Chancery L"),
                    QStringLiteral("Z003"), QStringLiteral("TeX Gyre Chorus"),
                    QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
  font.setStyleHint(QFont::Serif);
  font.setPointSizeF(points);
  return font;
}

// Every label starts wrapped and aligned top-left at a fixed rectangle; callers change the
// alignment or font afterwards, as the picture does.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(rect);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  return label;
}

}  // namespace

AboutWindow::AboutWindow(QWidget* owner) : QDialog(owner) {
  // Must run before the pixmap is loaded below, or the ":/varnelle/about.png" path finds nothing
  // and the picture stays empty.
  RegisterAboutResources();
  setObjectName(QStringLiteral("frmAbout"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(Px(kClientWidth), Px(kClientHeight));

  picture_ = MakeLabel(this, "Picture1", QString(), TwipsRect(120, 120, 1935, 2295));
  picture_->setPixmap(QPixmap(QStringLiteral(":/varnelle/about.png")));
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setAccessibleName(QStringLiteral("Varnelle"));

  title_ = MakeLabel(this, "lblTitle", QString::fromLatin1(kProgramTitle),
                     TwipsRect(2400, 240, 3885, 480));
  title_->setFont(TitleFont(15.75));

  // Left empty here; ShowNameAndVersion fills it once every widget exists.
  version_ = MakeLabel(this, "lblVersion", QString(), TwipsRect(2370, 780, 3885, 225));
  QFont version_font;
  version_font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                            QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif"),
                            QStringLiteral("serif")});
  version_font.setPointSizeF(9.75);
  version_->setFont(version_font);

  description_ = MakeLabel(this, "lblDescription", QString::fromLatin1(kAboutDescription),
                           TwipsRect(2370, 1125, 3885, 810));
  author_ =
      MakeLabel(this, "lblAuteur", QString::fromLatin1(kAboutAuthor),
                TwipsRect(2400, 2040, 3855, 495));

  terms_ = new QPlainTextEdit(this);
  terms_->setObjectName(QStringLiteral("Text1"));
  terms_->setGeometry(TwipsRect(120, 2760, 6495, 1095));
  terms_->setPlainText(QString::fromLatin1(kAboutTermsOfUse));
  terms_->setReadOnly(true);
  // The scroll bar is always shown, whether or not the terms overflow the box.
  terms_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  terms_->setAccessibleName(QStringLiteral("Terms of use"));

  credits_ =
      MakeLabel(this, "Label1", QString::fromLatin1(kAboutCredits),
                TwipsRect(2040, 4080, 4575, 975));
  credits_->setFont(TitleFont(12));

  ok_button_ = new QPushButton(QStringLiteral("OK"), this);
  ok_button_->setObjectName(QStringLiteral("cmdOK"));
  ok_button_->setGeometry(TwipsRect(240, 4440, 1260, 345));
  // Enter presses the default button; Escape rejects the dialog: both close it.
  ok_button_->setDefault(true);
  ok_button_->setAutoDefault(true);
  // OK accepts the dialog; Escape goes through QDialog's own reject, so both close it.
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);
  ok_button_->setFocus();

  // Called last because it writes into version_, which must already exist.
  ShowNameAndVersion();
}

void AboutWindow::ShowNameAndVersion() {
  setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(kProgramTitle));
  // With major 1, minor 2 and revision 3 this reads "Version 1.2.3".
  version_->setText(QStringLiteral("Version %1.%2.%3")
                        .arg(kVersionMajor)
                        .arg(kVersionMinor)
                        .arg(kVersionRevision));
}

void AboutWindow::paintEvent(QPaintEvent* event) {
  // The base class paints the background first, so the lines land on top of it.
  QDialog::paintEvent(event);
  // Two etched separators: a grey line with a white one of width 2 just below it, the
  // white drawn first so that the grey stays whole.
  QPainter painter(this);
  const QColor grey(128, 128, 128);
  auto line = [&](const QColor& color, int width, int x1, int x2, int y) {
    painter.setPen(QPen(color, width));
    painter.drawLine(Px(x1), y, Px(x2), y);
  };
  // Only the y positions are converted here; the lambda converts each x itself.
  const int upper = Px(2640);
  const int lower = Px(3960);
  line(Qt::white, 2, 120, 6615, upper + 1);
  line(Qt::white, 2, 150, 6645, lower + 1);
  // Each grey line starts and ends 30 units to the left of the white line beneath it.
  line(grey, 1, 90, 6600, upper);
  line(grey, 1, 120, 6630, lower);
}

}  // namespace varnelle
