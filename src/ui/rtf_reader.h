// Shows rich-text (RTF) documents in Qt's text widgets: the document read by the RTF parser
// becomes a QTextDocument.
#pragma once

#include <QString>
#include <string>

#include "documents/rtf_parser.h"
#include "platform/file_system.h"
#include "platform/status.h"

class QTextDocument;

namespace varnelle {

// Replaces the content of `document` with `rtf`.
void FillDocument(const RtfDocument& rtf, QTextDocument* document);

// Loads the RTF file at `path` into `document`. On an error (file missing, unreadable or not
// RTF) the document is left empty.
Status LoadRtfFile(FileSystem& fs, const std::string& path, QTextDocument* document);

// The name Qt's converters know for a Windows code page number ("windows-1252"); windows-1252
// for a code page they do not know.
QByteArray CodePageName(int code_page);

}  // namespace varnelle
