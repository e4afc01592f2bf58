/*
 * Turns a parsed RtfDocument into a QTextDocument: each RtfParagraph becomes a text block with its
 * indents and alignment, and each run is inserted with a character format built from its bold,
 * italic, underline, size, colour and font. Byte text and font names are decoded through the
 * document's code page, which CodePageName maps to a Qt converter name; runs flagged utf8 are
 * decoded as UTF-8 instead. The fill is a single edit block and leaves the document unmodified.
 */
#include "ui/rtf_reader.h"

#include <QColor>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace varnelle {
namespace {

QString DecodeBytes(const std::string& bytes, const QByteArray& code_page) {
  QStringDecoder decoder(code_page.constData(), QStringConverter::Flag::Stateless);
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QTextCharFormat CharFormat(const RtfCharFormat& f, const RtfDocument& rtf,
                           const QByteArray& code_page) {
  QTextCharFormat out;
  out.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  out.setFontItalic(f.italic);
  out.setFontUnderline(f.underline);
  // RTF sizes are in half points: 24 gives 12 pt.
  out.setFontPointSize(f.half_points / 2.0);
  if (f.has_color) out.setForeground(QColor(f.color.red, f.color.green, f.color.blue));
  // A font index outside the font table leaves the family unset, so the document's default font is
  // used.
  if (f.font >= 0 && static_cast<size_t>(f.font) < rtf.fonts.size()) {
    const RtfFont& font = rtf.fonts[static_cast<size_t>(f.font)];
    QStringList families;
    if (!font.name.empty()) families << DecodeBytes(font.name, code_page);
    // A close family for machines without the named font.
    switch (font.family) {
      case RtfFontFamily::kModern:
        families << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("Liberation Mono")
                 << QStringLiteral("monospace");
        out.setFontFixedPitch(true);
        out.setFontStyleHint(QFont::TypeWriter);
        break;
      case RtfFontFamily::kRoman:
        families << QStringLiteral("serif");
        out.setFontStyleHint(QFont::Serif);
        break;
      case RtfFontFamily::kSwiss:
        families << QStringLiteral("sans-serif");
        out.setFontStyleHint(QFont::SansSerif);
        break;
      default:
        break;
    }
    // The named font comes first and the fallbacks after it; a font with no name and no known
    // family sets no families at all.
    if (!families.isEmpty()) out.setFontFamilies(families);
  }
  return out;
}

QTextBlockFormat BlockFormat(const RtfParagraph& paragraph) {
  // At 96 pixels per inch, 1440 twips per inch makes 15 twips per pixel: a left indent of 720
  // twips becomes 48 pixels.
  constexpr double kTwipsPerPixel = 15.0;
  QTextBlockFormat out;
  out.setLeftMargin(paragraph.left_indent / kTwipsPerPixel);
  out.setRightMargin(paragraph.right_indent / kTwipsPerPixel);
  out.setTextIndent(paragraph.first_indent / kTwipsPerPixel);
  // There is no default case; any other value leaves the alignment at Qt's default.
  switch (paragraph.align) {
    case RtfAlign::kLeft:
      out.setAlignment(Qt::AlignLeft);
      break;
    case RtfAlign::kCenter:
      out.setAlignment(Qt::AlignHCenter);
      break;
    case RtfAlign::kRight:
      out.setAlignment(Qt::AlignRight);
      break;
    case RtfAlign::kJustify:
      out.setAlignment(Qt::AlignJustify);
      break;
  }
  return out;
}

}  // namespace

QByteArray CodePageName(int code_page) {
  // 65001 is mapped directly. For other numbers each prefix is tried in turn and the first name Qt
  // has a valid decoder for is returned: 1252 gives "windows-1252", and if "windows-437" is
  // unknown, "cp437" is tried next.
  if (code_page == 65001) return "UTF-8";
  for (const char* prefix : {"windows-", "cp", "ibm-"}) {
    QByteArray name = prefix + QByteArray::number(code_page);
    if (QStringDecoder(name.constData()).isValid()) return name;
  }
  return "windows-1252";
}

void FillDocument(const RtfDocument& rtf, QTextDocument* document) {
  document->clear();
  // The code page is resolved once and used for every run and font name of the document.
  const QByteArray code_page = CodePageName(rtf.code_page);
  QTextCursor cursor(document);
  cursor.beginEditBlock();
  bool first = true;
  for (const RtfParagraph& paragraph : rtf.paragraphs) {
    // The first run's format, or a default one for an empty paragraph, becomes the block's
    // character format.
    const QTextCharFormat mark = CharFormat(
        paragraph.runs.empty() ? RtfCharFormat{} : paragraph.runs.front().format, rtf, code_page);
    // A cleared document still holds one empty block, so the first paragraph formats that block;
    // inserting a new one would leave an empty first line.
    if (first) {
      cursor.setBlockFormat(BlockFormat(paragraph));
      cursor.setBlockCharFormat(mark);
      first = false;
    } else {
      cursor.insertBlock(BlockFormat(paragraph), mark);
    }
    for (const RtfRun& run : paragraph.runs) {
      QString text =
          run.utf8 ? QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size()))
                   : DecodeBytes(run.text, code_page);
      // Paragraphs come only from the paragraph list; a stray break character in the text
      // must not make one.
      text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
      // Line separators keep such breaks as line breaks inside the current block.
      text.replace(QLatin1Char('\n'), QChar::LineSeparator);
      text.replace(QLatin1Char('\r'), QChar::LineSeparator);
      cursor.insertText(text, CharFormat(run.format, rtf, code_page));
    }
  }
  cursor.endEditBlock();
  // Filling does not count as an edit, and the edit block makes the whole fill one undo step.
  document->setModified(false);
}

Status LoadRtfFile(FileSystem& fs, const std::string& path, QTextDocument* document) {
  auto rtf = ReadRtfFile(fs, path);
  // On a read error the document is cleared here and the reader's status returned; on success
  // FillDocument clears it itself.
  if (!rtf) {
    document->clear();
    return rtf.status();
  }
  FillDocument(*rtf, document);
  return Status::Ok();
}

}  // namespace varnelle
