#include "ui/code_page.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

namespace varnelle {

CodePage::CodePage(QByteArray name) : name_(std::move(name)) {
  if (!QStringEncoder(name_.constData()).isValid()) name_ = "windows-1252";
}

QByteArray CodePage::NameForLocale(const QString& locale_name) {
  const QString lang = locale_name.section(QLatin1Char('_'), 0, 0)
                           .section(QLatin1Char('.'), 0, 0)
                           .section(QLatin1Char('@'), 0, 0)
                           .toLower();
  const QString full = locale_name.section(QLatin1Char('.'), 0, 0).toLower();
  struct Entry {
    const char* languages;
    const char* code_page;
  };
  static const Entry kTable[] = {
      {" pl cs sk hu sl hr ro sq bs ", "windows-1250"},
      {" ru uk be bg mk kk ky tg mn ", "windows-1251"},
      {" el ", "windows-1253"},
      {" tr az uz ", "windows-1254"},
      {" he yi ", "windows-1255"},
      {" ar fa ur ", "windows-1256"},
      {" et lv lt ", "windows-1257"},
      {" vi ", "windows-1258"},
      {" th ", "windows-874"},
      {" ja ", "windows-31j"},
      {" ko ", "windows-949"},
  };
  if (lang == QLatin1String("zh")) {
    return (full.contains(QLatin1String("tw")) || full.contains(QLatin1String("hk"))) ? "big5"
                                                                                      : "gbk";
  }
  if (lang == QLatin1String("sr")) {
    return locale_name.contains(QLatin1String("latin"), Qt::CaseInsensitive) ? "windows-1250"
                                                                             : "windows-1251";
  }
  const QString key = QLatin1Char(' ') + lang + QLatin1Char(' ');
  for (const Entry& e : kTable) {
    if (QString::fromLatin1(e.languages).contains(key)) return e.code_page;
  }
  return "windows-1252";
}

CodePage CodePage::ForUserLocale() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const QByteArray value = qgetenv(var);
    if (!value.isEmpty()) return CodePage(NameForLocale(QString::fromLocal8Bit(value)));
  }
  return CodePage(NameForLocale(QLocale::system().name()));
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
