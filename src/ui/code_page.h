// The game stores texts in an encoding: UTF-8 in the Enhanced Editions, a single-byte Windows
// code page in the original games. The windows turn them into characters and back with the
// engine's own converter, so that the window and the command line take and refuse the same
// characters.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/text_encoding.h"

namespace varnelle {

class CodePage {
 public:
  // "windows-1252", "UTF-8" and the like, any name TextEncoding knows; an unknown name gives
  // windows-1252.
  explicit CodePage(const QByteArray& name);

  QByteArray name() const { return QByteArray::fromStdString(encoding_.name()); }
  const TextEncoding& encoding() const { return encoding_; }
  QString Decode(std::string_view bytes) const;
  // The bytes of `text`, or an error naming the first character the code page cannot hold.
  Result<std::string> Encode(const QString& text) const;

 private:
  TextEncoding encoding_;
};

}  // namespace varnelle
