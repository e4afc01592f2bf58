// The game view, per keystroke: a 4,000-byte description with 20 tokens and 10 colour ranges
// laid out as an Enhanced Edition shows it (markup read, tokens replaced, colours applied, lines
// wrapped at the description panel), the engine's part; and the Qt face's part, the runs drawn
// into the view's document, laid out and painted. Target: under 5 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <string>

#include "checks/game_text.h"
#include "dialogue_generator.h"
#include "ui/game_view_panel.h"

namespace varnelle::bench {
namespace {

// Paragraphs of the generator's descriptions, a token in every one and a colour range in every
// other, cut to 4,000 bytes after the last of them.
std::string MarkedUpDescription() {
  static const char* const kTokens[] = {"<CHARNAME>", "<PRO_HESHE>", "<PRO_HISHER>",
                                        "<PRO_CLASS>", "<DAYANDMONTH>"};
  std::string text;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::string paragraph = MakeItemDescription(seed);
    paragraph.resize(std::min<size_t>(paragraph.size(), 150));
    if (seed % 2 == 0) paragraph = "^" + std::string(1, "RGMN$"[seed % 5]) + paragraph + "^-";
    text += paragraph + " " + kTokens[seed % 5] + ".\n\n";
  }
  while (text.size() < 4000) text += "And the blade hums softly in the dark. ";
  text.resize(4000);
  return text;
}

void BM_GameViewKeystroke(benchmark::State& state) {
  std::string text = MarkedUpDescription();
  GameLayout layout;
  layout.enhanced_edition = true;
  const GameTextStyle style = TextStyleOfGame(layout);
  const SampleCharacter character;
  size_t runs = 0;
  char typed = 'a';
  for (auto _ : state) {
    // A keystroke: a letter typed over one in the middle of the text.
    text[2000] = typed = typed == 'z' ? 'a' : static_cast<char>(typed + 1);
    runs = LayOutGameText(text, character, style).size();
    benchmark::DoNotOptimize(runs);
  }
  state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_GameViewKeystroke)->Name("game_view_keystroke")->Unit(benchmark::kMillisecond);

void BM_GameViewFaceKeystroke(benchmark::State& state) {
  // The face draws with Qt's fonts: an application without a screen, kept to the end.
  if (!qApp) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "varnelle_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  GameLayout layout;
  layout.enhanced_edition = true;
  const GameTextStyle style = TextStyleOfGame(layout);
  const std::vector<GameTextRun> runs =
      LayOutGameText(MarkedUpDescription(), SampleCharacter{}, style);
  QTextDocument document;
  document.setUndoRedoEnabled(false);
  QFont font(QString::fromLatin1(style.panel.font));
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(style.panel.font_pixels);
  document.setDefaultFont(font);
  // What the view shows of it: the panel's width, 20 lines.
  QImage shown(style.panel.width, 20 * style.panel.font_pixels, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    DrawRuns(document, runs);
    benchmark::DoNotOptimize(document.size());
    QPainter painter(&shown);
    document.drawContents(&painter, shown.rect());
  }
  state.counters["blocks"] = document.blockCount();
}
BENCHMARK(BM_GameViewFaceKeystroke)
    ->Name("game_view_face_keystroke")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle::bench
