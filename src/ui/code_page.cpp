#include "ui/code_page.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace varnelle {

CodePage::CodePage(QByteArray name) : name_(std::move(name)) {
  if (!QStringEncoder(name_.constData()).isValid()) name_ = "windows-1252";
}

QString CodePage::Decode(std::string_view bytes) const {
  QStringDecoder decoder(name_.constData());
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

Result<std::string> CodePage::Encode(const QString& text) const {
  QStringEncoder encoder(name_.constData());
  QByteArray bytes = encoder.encode(text);
  if (!encoder.hasError()) return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
  // Find the first character that does not fit, to name it.
  for (qsizetype i = 0; i < text.size();) {
    qsizetype width = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    QString one = text.mid(i, width);
    QStringEncoder single(name_.constData());
    const QByteArray converted = single.encode(one);  // converts only when taken
    if (single.hasError()) {
      return Status::Error(
          ("the character \"" + one + "\" (U+" +
           QString::number(one.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0') +
           ") cannot be stored in the game's code page (" + QString::fromLatin1(name_) + ")")
              .toStdString());
    }
    i += width;
  }
  return Status::Error("the text cannot be stored in the game's code page");
}

}  // namespace varnelle
