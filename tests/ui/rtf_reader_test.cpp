/*
 * Tests for the RTF reader: RTF text is parsed with ParseRtf and poured into a QTextDocument with
 * FillDocument, or loaded from disk with LoadRtfFile. The tests check how byte escapes are decoded
 * under the declared code page, how paragraphs and line breaks become blocks and separators, and
 * which block and character formats come out. They also check that a file that fails to load
 * leaves the document empty.
 */
#include "ui/rtf_reader.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "support/fixtures.h"

namespace varnelle {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// A failed parse is recorded as a test failure and leaves `doc` as it was.
QTextDocument* Fill(const std::string& rtf, QTextDocument& doc) {
  auto parsed = ParseRtf(rtf, "test.rtf");
  EXPECT_TRUE(parsed.ok());
  if (parsed.ok()) FillDocument(*parsed, &doc);
  return &doc;
}

// The character format at the start of the first fragment holding `text`.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& text) {
  // Walks every block, then every fragment, so the match may sit inside a longer fragment.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      if (it.fragment().text().contains(text)) return it.fragment().charFormat();
    }
  }
  // Returns a default format so the caller's checks fail instead of crashing.
  ADD_FAILURE() << "no fragment holds " << text.toStdString();
  return {};
}

TEST(RtfReaderTest, DecodesEscapesInTheDocumentsCodePage) {
  struct Case {
    const char* rtf;
    const char16_t* text;
  };
  const Case cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", u"caf\u00E9"},
      {"{\\rtf1\\ansi\\ansicpg1251 \\'e9\\'f6}", u"\u0439\u0446"},
      {"{\\rtf1\\ansi caf\\'e9}", u"caf\u00E9"},  // 1252 when the document does not say
      {"{\\rtf1\\ansi\\ansicpg1252\\uc1 \\u8364?\\'80}", u"\u20AC\u20AC"},
      {"{\\rtf1\\ansi\\ansicpg999999 caf\\'e9}", u"caf\u00E9"},  // unknown: 1252
      {"{\\rtf1\\ansi\\ansicpg65001 \\'c3\\'a9}", u"\u00E9"},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    Fill(c.rtf, doc);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf16(c.text)) << c.rtf;
  }
}

TEST(RtfReaderTest, ParagraphsLinesAndFormats) {
  QTextDocument doc;
  Fill(
      "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
      "{\\colortbl;\\red200\\green0\\blue0;}"
      "\\qc\\b\\fs32 Title\\par\\pard\\plain Plain \\i slanted\\i0  \\ul under\\ul0\\line "
      "\\f1 code\\f0  \\cf1 red\\par\\qr right}",
      doc);
  // Two \par give three blocks.
  EXPECT_EQ(doc.blockCount(), 3);
  EXPECT_EQ(doc.toRawText(),
            QStringLiteral("Title\u2029Plain slanted under\u2028code red\u2029right"));
  EXPECT_EQ(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  QTextDocument indented;
  // Twips go to pixels by dividing by 15: 720/15 = 48 and -360/15 = -24.
  Fill("{\\rtf1\\li720\\fi-360 a}", indented);
  EXPECT_DOUBLE_EQ(indented.begin().blockFormat().leftMargin(), 48.0);  // 15 twips a pixel
  EXPECT_DOUBLE_EQ(indented.begin().blockFormat().textIndent(), -24.0);

  const QTextCharFormat title = FormatOf(doc, QStringLiteral("Title"));
  EXPECT_EQ(title.fontWeight(), QFont::Bold);
  // \fs32 counts half-points, so the size is 16 points.
  EXPECT_DOUBLE_EQ(title.fontPointSize(), 16.0);
  const QTextCharFormat plain = FormatOf(doc, QStringLiteral("Plain"));
  EXPECT_EQ(plain.fontWeight(), QFont::Normal);
  // \plain drops bold and the 16-point size, leaving 12 points.
  EXPECT_DOUBLE_EQ(plain.fontPointSize(), 12.0);
  EXPECT_TRUE(FormatOf(doc, QStringLiteral("slanted")).fontItalic());
  EXPECT_TRUE(FormatOf(doc, QStringLiteral("under")).fontUnderline());
  EXPECT_FALSE(FormatOf(doc, QStringLiteral("under")).fontItalic());
  const QTextCharFormat code = FormatOf(doc, QStringLiteral("code"));
  EXPECT_EQ(code.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
  // The font table's \fmodern marks Courier New as fixed pitch.
  EXPECT_TRUE(code.fontFixedPitch());
  // \cf1 picks the second colour-table entry, because the leading ";" makes entry 0 empty.
  EXPECT_EQ(FormatOf(doc, QStringLiteral("red")).foreground().color(), QColor(200, 0, 0));
}

TEST(RtfReaderTest, LoadingAFileThatIsNotRtfEmptiesTheDocument) {
  TempFolder folder;
  WriteFile(folder / "plain.rtf", "Just text");
  WriteFile(folder / "good.rtf", "{\\rtf1 Good}");
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("old"));
  EXPECT_TRUE(LoadRtfFile(RealFileSystem(), (folder / "good.rtf").string(), &doc).ok());
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Good"));
  EXPECT_FALSE(LoadRtfFile(RealFileSystem(), (folder / "plain.rtf").string(), &doc).ok());
  // A rejected file clears the earlier "Good" rather than keeping it.
  EXPECT_TRUE(doc.isEmpty());
  doc.setPlainText(QStringLiteral("old"));
  // A missing file also empties the document.
  EXPECT_FALSE(LoadRtfFile(RealFileSystem(), (folder / "missing.rtf").string(), &doc).ok());
  EXPECT_TRUE(doc.isEmpty());
}

}  // namespace
}  // namespace varnelle
