#include "ui/code_page.h"

namespace varnelle {

namespace {

TextEncoding Known(const QByteArray& name) {
  auto named =
      TextEncoding::Named(std::string_view(name.constData(), static_cast<size_t>(name.size())));
  return named ? *named : *TextEncoding::Named("windows-1252");
}

}  // namespace

CodePage::CodePage(const QByteArray& name) : encoding_(Known(name)) {}

QString CodePage::Decode(std::string_view bytes) const {
  return QString::fromStdString(encoding_.ToUtf8(bytes));
}

Result<std::string> CodePage::Encode(const QString& text) const {
  // A lone surrogate becomes U+FFFD on the way to UTF-8, which a code page refuses by name.
  return encoding_.FromUtf8(text.toStdString());
}

}  // namespace varnelle
