/*
 * Gives the text boxes their spelling and token help. For each game and language, a background
 * thread reads a speller, the personal words and the game's words, and the window's thread takes
 * them once they are done; until then, checks run with a null speller and empty word sets. Marks,
 * tool tips, unknown-word lookups and the box's context menu are all derived from FindTokens and
 * CheckTextBeingWritten over the box's current text. A reading that UseGame replaces is asked to
 * stop and kept in stopped_ until its thread reports done.
 */
#include "editor/writing_help.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string_view>
#include <stop_token>
#include <thread>

#include "checks/markup.h"
#include "checks/tokens.h"

namespace varnelle {

// A reading of a game's speller and words, on a thread of its own. What it reads is taken on the
// window's thread once `done` says so.
struct WritingHelp::Reading {
  // Guards only `done`. The thread writes the other members before it sets `done`, and the
  // window's thread reads them only after it has seen `done`.
  std::mutex mutex;
  bool done = false;  // under `mutex`
  std::unique_ptr<Speller> speller;
  PersonalWords personal;
  Status personal_status = Status::Ok();
  // Stays nullopt when no speller is available, the layout names no dialogue file, or it names no
  // encoding.
  std::optional<Result<WordSet>> words;
  // Last: it is stopped and joined before the rest goes.
  std::jthread thread;
};

namespace {

// The speller's suggestions are cut to this many in a misspelt word's menu.
constexpr size_t kMostSuggestions = 7;

// Half-open: the unit at utf16_end lies outside. UnknownWordAt uses its own inclusive test
// instead.
bool Covers(const TextSpan& span, size_t position) {
  return position >= span.utf16_begin && position < span.utf16_end;
}

// Unknown words, token problems (unknown or unbalanced tokens), and every other finding kind,
// which is drawn as a slip.
MarkKind MarkOf(FindingKind kind) {
  switch (kind) {
    case FindingKind::kUnknownWord:
      return MarkKind::kUnknownWord;
    case FindingKind::kUnknownToken:
    case FindingKind::kUnbalancedToken:
      return MarkKind::kTokenProblem;
    default:
      return MarkKind::kSlip;
  }
}

// A word as a menu's caption: its "&" shown, not taken for an access key.
std::string MenuText(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Doubling makes the menu show one literal ampersand: "R&D" becomes "R&&D".
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

}  // namespace

// Colours are 0xRRGGBB. A known token gets no line, unknown words and token problems a wave, and
// slips dots; the last member is true only for known tokens.
MarkLook LookOf(MarkKind kind) {
  switch (kind) {
    case MarkKind::kKnownToken:
      return {MarkLine::kNone, 0x005A9E, true};
    case MarkKind::kUnknownWord:
      return {MarkLine::kWave, 0xFF0000, false};
    case MarkKind::kTokenProblem:
      return {MarkLine::kWave, 0xD07000, false};
    case MarkKind::kSlip:
      return {MarkLine::kDots, 0xD07000, false};
  }
  return {};
}

const std::vector<TokenMenuEntry>& TokenMenu() {
  // Built once on the first call. Each entry's index is its position in KnownTokens, through which
  // TokenMenuGroups finds the token's sample, and its caption is the name, a tab, then what the
  // token becomes.
  static const std::vector<TokenMenuEntry> entries = [] {
    std::vector<TokenMenuEntry> list;
    for (const KnownToken& token : KnownTokens()) {
      list.push_back({token.name, std::string(token.name) + "\t" + token.becomes, token.becomes,
                      list.size()});
    }
    return list;
  }();
  return entries;
}

const std::vector<TokenMenuGroup>& TokenMenuGroups() {
  static const std::vector<TokenMenuGroup> groups = [] {
    // In an item's texts the one spoken to is the reader: the main character.
    static const std::set<std::string_view> main_character = {
        "<CHARNAME>", "<PLAYER1>", "<PRO_RACE>", "<PRO_CLASS>", "<RACE>", "<CLASS>", "<LEVEL>"};
    static const std::set<std::string_view> time_and_place = {
        "<DAY>",      "<DAYANDMONTH>", "<MONTH>",       "<MONTHNAME>", "<YEAR>",
        "<HOUR>",     "<DAYNIGHT>",    "<DAYNIGHTALL>", "<GAMEDAYS>",  "<GAMEDAYSSTR>"};
    std::vector<TokenMenuGroup> list = {
        {"The &main character", {}}, {"&Gender words", {}}, {"&Time and place", {}}, {"&Other", {}}};
    for (const TokenMenuEntry& entry : TokenMenu()) {
      const KnownToken& token = KnownTokens()[entry.index];
      // The order of the tests decides the group: a main-character token stays in group 0 even
      // when it is gendered, and gendered tokens are placed before time and place; the rest go to
      // Other.
      const size_t group = main_character.contains(entry.token)         ? 0
                           : token.sample == TokenSample::kGendered     ? 1
                           : time_and_place.contains(entry.token)       ? 2
                                                                        : 3;
      list[group].entries.push_back(entry);
    }
    return list;
  }();
  return groups;
}

WritingHelp::WritingHelp(Editor& editor, WritingHelpContext context)
    : editor_(editor), context_(std::move(context)), speller_(MakeNullSpeller()) {}

WritingHelp::~WritingHelp() {
  // Every reading stops at once; then each is waited for (a speller being opened finishes).
  if (reading_) reading_->thread.request_stop();
  for (auto& reading : stopped_) reading->thread.request_stop();
  reading_.reset();
  stopped_.clear();
}

void WritingHelp::Begin() {
  // A second Begin does nothing. Before Begin, UseGame starts no reading, so this starts the first
  // one.
  if (begun_) return;
  begun_ = true;
  if (!reading_) StartReading();
}

bool WritingHelp::UseGame() {
  const GameLayout& layout = editor_.game().layout;
  TextLanguage language = LanguageOfGame(layout, editor_.layout_options().user_locale);
  // The same dialogue file, encoding and language mean the current reading or words still hold, so
  // nothing restarts.
  std::string key = layout.dialogue + '\n' + layout.encoding + '\n' + language.code;
  if (key == reading_key_) return false;
  reading_key_ = std::move(key);
  language_ = std::move(language);
  if (reading_) {
    // The old reading is not joined here, which could block the window's thread; it is parked
    // until it marks itself done.
    reading_->thread.request_stop();
    stopped_.push_back(std::move(reading_));
  }
  DropFinishedReadings();
  speller_ = MakeNullSpeller();
  personal_ = PersonalWords();
  game_words_ = WordSet();
  if (begun_) StartReading();
  return true;
}

void WritingHelp::UseItem() {
  // Only the item's present texts add words; missing ones are skipped, and with no item open the
  // set stays empty.
  item_words_ = WordSet();
  if (!editor_.item_open()) return;
  const TextEncoding& encoding = editor_.encoding();
  for (const ItemText& text : editor_.item().texts) {
    if (text.missing != MissingText::kNone) continue;
    item_words_.AddWordsOf(encoding.ToUtf8(text.bytes));
  }
}

void WritingHelp::StartReading() {
  // Without a source of spellers no reading exists, so TakeWords and WaitForWords return false.
  if (!context_.spellers) return;
  reading_ = std::make_unique<Reading>();
  Reading* reading = reading_.get();
  // A speller that must live on the window's thread is opened here, quickly; the rest away.
  if (!context_.spellers->OpensOnAnyThread()) reading->speller = context_.spellers->Open(language_);
  const GameLayout& layout = editor_.game().layout;
  std::optional<TextEncoding> encoding;
  // An empty encoding name leaves `encoding` empty, and then the game's words are not read.
  if (!layout.encoding.empty()) encoding = TextEncoding::Named(layout.encoding);
  // Everything but `reading` is copied into the lambda. `reading` outlives the thread because the
  // Reading owns the jthread, which joins before the other members are destroyed.
  reading->thread = std::jthread(
      [reading, fs = context_.fs, spellers = context_.spellers, language = language_,
       folder = context_.settings_folder, dialogue = layout.dialogue, encoding,
       ready = context_.words_ready](std::stop_token stop) {
        if (!reading->speller) reading->speller = spellers->Open(language);
        if (reading->speller->available()) {
          reading->personal = PersonalWords(folder, reading->speller->language());
          reading->personal_status = reading->personal.Load(*fs);
          if (!dialogue.empty() && encoding) {
            reading->words = ReadGameWords(*fs, dialogue, *encoding, stop);
          }
        }
        {
          const std::lock_guard lock(reading->mutex);
          reading->done = true;
        }
        // words_ready runs on the reading's thread, not the window's, and not once a stop was
        // asked.
        if (!stop.stop_requested() && ready) ready();
      });
}

bool WritingHelp::TakeWords() {
  // Frees the stopped readings that have finished, then tries to take the current one.
  DropFinishedReadings();
  return reading_ && Take(*reading_);
}

bool WritingHelp::WaitForWords() {
  if (!reading_) return false;
  // Blocks the caller until the reading's thread ends.
  reading_->thread.join();
  return Take(*reading_);
}

bool WritingHelp::Take(Reading& reading) {
  {
    const std::lock_guard lock(reading.mutex);
    // False while the reading runs, or once it was taken, since its speller was then moved out.
    if (!reading.done || !reading.speller) return false;
  }
  // Joined before its members are moved, so the thread no longer touches them.
  if (reading.thread.joinable()) reading.thread.join();
  speller_ = std::move(reading.speller);
  personal_ = std::move(reading.personal);
  // Game words that are absent or failed to read leave an empty set.
  game_words_ = reading.words && reading.words->ok() ? std::move(**reading.words) : WordSet();
  if (!speller_->available()) {
    const std::string none = context_.spellers->NoneSentence(language_);
    // The no-speller note is said once per language code for this WritingHelp, and never when the
    // sentence or the code is empty.
    if (!none.empty() && !language_.code.empty() &&
        std::find(told_no_speller_.begin(), told_no_speller_.end(), language_.code) ==
            told_no_speller_.end()) {
      told_no_speller_.push_back(language_.code);
      editor_.SayNote(none);
    }
  }
  if (!reading.personal_status.ok()) editor_.SayNote(reading.personal_status.message());
  if (reading.words && !reading.words->ok()) {
    editor_.SayNote(GameWordsUnknownSentence("underlined", reading.words->message()));
  }
  return true;
}

void WritingHelp::DropFinishedReadings() {
  // Only readings whose thread is done are destroyed, so this never waits on a running thread.
  std::erase_if(stopped_, [](const std::unique_ptr<Reading>& reading) {
    const std::lock_guard lock(reading->mutex);
    return reading->done;
  });
}

bool WritingHelp::AddToDictionary(const std::string& word) {
  // Returns true whether or not the word was added; a failure is only told as a note.
  if (Status st = personal_.Add(*context_.fs, word); !st.ok()) editor_.SayNote(st.message());
  return true;
}

CheckContext WritingHelp::Context() const {
  CheckContext context;
  // These point into this object's members, so a context stays valid only until UseGame, UseItem
  // or a Take replaces them.
  context.speller = speller_.get();
  context.game_words = &game_words_;
  context.checked_words = &item_words_;
  context.personal_words = &personal_.words();
  return context;
}

CheckContext WritingHelp::ContextFor(int) const {
  CheckContext context = Context();
  // As Editor::Findings checks the texts.
  if (!editor_.game().layout.encoding.empty()) context.encoding = editor_.encoding();
  // Whether colour codes are read depends on the game's layout.
  context.reads_colour = GameReadsColour(editor_.game().layout);
  return context;
}

std::vector<TextMark> WritingHelp::Marks(int slot, std::string_view text) const {
  std::vector<TextMark> marks;
  for (const TokenFound& token : FindTokens(text)) {
    if (token.kind != TokenKind::kKnown) continue;
    marks.push_back({token.span.utf16_begin, token.span.utf16_end, MarkKind::kKnownToken});
  }
  for (const Finding& f : CheckTextBeingWritten(slot, std::string(text), ContextFor(slot))) {
    if (f.span.utf16_end <= f.span.utf16_begin) continue;  // the text as a whole
    marks.push_back({f.span.utf16_begin, f.span.utf16_end, MarkOf(f.kind)});
  }
  // Stable, so a known token and a finding that begin at the same unit keep tokens first.
  std::stable_sort(marks.begin(), marks.end(),
                   [](const TextMark& a, const TextMark& b) { return a.begin < b.begin; });
  return marks;
}

std::string WritingHelp::ToolTipAt(int slot, std::string_view text, size_t position) const {
  // Tokens take precedence, then the first finding that covers `position`; "" when nothing covers
  // it.
  for (const TokenFound& token : FindTokens(text)) {
    if (Covers(token.span, position)) return DescribeToken(token);
  }
  for (const Finding& f : CheckTextBeingWritten(slot, std::string(text), ContextFor(slot))) {
    if (!Covers(f.span, position)) continue;
    // The dictionary by the name of its language, as the user knows it.
    if (f.kind == FindingKind::kUnknownWord) return UnknownWordSentence(f.text, language_.name);
    return f.message;
  }
  return "";
}

std::optional<WordToMend> WritingHelp::UnknownWordAt(int slot, std::string_view text,
                                                     size_t position) const {
  // Without an available speller, no word is offered for mending even where a finding flags one.
  if (!speller_->available()) return std::nullopt;
  for (const Finding& f : CheckTextBeingWritten(slot, std::string(text), ContextFor(slot))) {
    if (f.kind != FindingKind::kUnknownWord) continue;
    // Inclusive end: for a word spanning units 3 to 7, a cursor at 7 (just after it) still finds
    // it.
    if (position < f.span.utf16_begin || position > f.span.utf16_end) continue;
    WordToMend word{f.span.utf16_begin, f.span.utf16_end, f.text, speller_->Suggest(f.text)};
    if (word.suggestions.size() > kMostSuggestions) word.suggestions.resize(kMostSuggestions);
    return word;
  }
  return std::nullopt;
}

std::vector<BoxMenuEntry> WritingHelp::BoxMenu(int slot, std::string_view text, size_t position,
                                               const BoxState& state) const {
  std::vector<BoxMenuEntry> menu;
  auto add = [&menu](BoxCommand command, std::string caption, bool enabled) {
    // Entries without a word carry an empty word and a 0, 0 span.
    menu.push_back({command, std::move(caption), enabled, "", 0, 0});
  };
  // Over an unknown word, the menu opens with its suggestions (or a disabled placeholder), then
  // Add to Dictionary and a separator.
  if (auto word = UnknownWordAt(slot, text, position)) {
    for (const std::string& s : word->suggestions) {
      menu.push_back({BoxCommand::kReplaceWord, MenuText(s), state.editable, s, word->begin,
                      word->end});
    }
    if (word->suggestions.empty()) add(BoxCommand::kNoSuggestions, "(No suggestions)", false);
    menu.push_back({BoxCommand::kAddToDictionary, "Add to &Dictionary", true, word->word, 0, 0});
    add(BoxCommand::kSeparator, "", true);
  }
  // Editing entries need an editable box; Copy needs only a selection, and Select All some text.
  add(BoxCommand::kInsertToken, "Insert &Token", state.editable);
  add(BoxCommand::kSeparator, "", true);
  add(BoxCommand::kUndo, "&Undo", state.editable && state.can_undo);
  add(BoxCommand::kSeparator, "", true);
  add(BoxCommand::kCut, "Cu&t", state.editable && state.has_selection);
  add(BoxCommand::kCopy, "&Copy", state.has_selection);
  add(BoxCommand::kPaste, "&Paste", state.editable && state.can_paste);
  add(BoxCommand::kDelete, "&Delete", state.editable && state.has_selection);
  add(BoxCommand::kSeparator, "", true);
  add(BoxCommand::kSelectAll, "Select &All", state.has_text);
  return menu;
}

}  // namespace varnelle
