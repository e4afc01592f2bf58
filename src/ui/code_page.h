// The game stores texts as single-byte characters of a Windows code page. The windows turn
// them into characters and back through the code page Windows would use for the user's language.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace varnelle {

class CodePage {
 public:
  // "windows-1252" and the like; any name Qt's converters know.
  explicit CodePage(QByteArray name);

  const QByteArray& name() const { return name_; }
  QString Decode(std::string_view bytes) const;
  // The bytes of `text`, or an error naming the first character the code page cannot hold.
  Result<std::string> Encode(const QString& text) const;

 private:
  QByteArray name_;
};

}  // namespace varnelle
