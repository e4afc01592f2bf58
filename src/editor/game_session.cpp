#include "editor/game_session.h"

#include <filesystem>

#include "checks/language.h"
#include "games/encoding.h"
#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

constexpr char kChooseGame[] = "choose the game with File > Game Folder...";

// `caption` with an access key: its first letter or digit (ASCII) that is not in `taken`, which
// grows with it; none when every one is taken. A '&' of its own is doubled.
std::string WithAccessKey(const std::string& caption, std::string& taken) {
  std::string out;
  bool marked = false;
  for (const char c : caption) {
    if (c == '&') {
      out += "&&";
      continue;
    }
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (!marked && alnum && taken.find(upper) == std::string::npos) {
      taken += upper;
      out += '&';
      marked = true;
    }
    out += c;
  }
  return out;
}

}  // namespace

GameSession::GameSession(FileSystem& fs, LayoutOptions options, std::string working_directory)
    : fs_(fs),
      options_(std::move(options)),
      working_directory_(std::move(working_directory)),
      encoding_(*TextEncoding::Named("windows-1252")) {}

std::string GameSession::Open(const std::string& folder, bool any, const GameSelection& chosen) {
  game_ = OpenedGame{};
  own_locale_.clear();
  if (any) {
    LayoutOptions options = options_;
    options.locale = chosen.locale;
    std::optional<std::string> encoding;
    if (!chosen.encoding.empty()) encoding = chosen.encoding;
    auto described = DescribeOpenedGame(fs_, folder, options, encoding);
    if (described) {
      game_ = std::move(*described);
    } else {
      // A registered folder that is gone: the files are looked for where it says, as always.
      game_.layout = LayoutAsGiven(fs_, folder, options);
      game_.mapper = WindowsPathMapperFromEnvironment(fs_);
    }
    // The Language menu says which language the game itself would choose.
    own_locale_ = game_.layout.locale;
    if (game_.layout.enhanced_edition && !chosen.locale.empty()) {
      LayoutOptions own = options_;
      own.locale.clear();
      auto layout = DescribeGame(fs_, folder, own);
      own_locale_ = layout ? layout->locale : std::string();
    }
  }
  const std::string code_page = game_.layout.encoding.empty()
                                    ? WindowsCodePageForLocale(options_.user_locale)
                                    : game_.layout.encoding;
  // A code page this system cannot convert is said, as the command line says it.
  std::string encoding_note;
  encoding_ = EncodingOrWestern(code_page, encoding_note);
  // A game is in use when its table is there: its own name, or its folder's. An Enhanced
  // Edition says which of its languages is shown and edited.
  name_.reset();
  const GameLayout& layout = game_.layout;
  if (!layout.dialogue.empty() && fs_.Exists(layout.dialogue)) {
    std::string name = layout.name;
    if (name.empty()) {
      name = std::filesystem::path(ShownPath(working_directory_)).filename().string();
    }
    if (!name.empty()) {
      if (layout.enhanced_edition && !layout.locale.empty()) name += " (" + layout.locale + ")";
      name_ = name;
    }
  }
  std::string note = game_.layout.note;
  if (!encoding_note.empty()) {
    if (!note.empty()) note += "\n\n";
    note += encoding_note +
            " Choose the game's encoding with File > Game Folder... if that is not it.";
  }
  return note;
}

Status GameSession::Index() {
  if (!NeedsIndex()) return Status::Ok();
  if (Status st = IndexGame(fs_, game_); !st.ok()) {
    // The table cannot be read: no strings until it is mended.
    game_.indexed = true;
    game_.index = StringIndex{};
    return st;
  }
  return Status::Ok();
}

Result<bool> GameSession::TableChanged() { return ReindexIfChanged(fs_, game_); }

std::string GameSession::TableReadAgainNote() const {
  return DisplayName(game_.layout.dialogue) +
         " was changed by another program since Varnelle read it; it was read again.";
}

std::optional<GameSession::Sentence> GameSession::NoTableSentence() const {
  const std::string& path = game_.layout.dialogue;
  if (path.empty()) return Sentence{"No game is in use: choose one with File > Game Folder...", ""};
  if (fs_.Exists(path)) return std::nullopt;
  const std::string name = DisplayName(path);
  if (folder().empty()) {
    const std::string where = ShownPath(working_directory_);
    return Sentence{"No " + name + " in " + where + ", where Varnelle was started: " + kChooseGame,
                    where};
  }
  const std::string where = ShownPath(folder());
  return Sentence{"No " + name + " in " + where + ": " + kChooseGame, where};
}

std::string GameSession::ShownPath(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(working_directory_) / p;
  p = p.lexically_normal();
  // As the user's system writes paths, without a final separator unless it is the root.
  std::string shown = p.make_preferred().string();
  while (shown.size() > 1 && (shown.back() == '/' || shown.back() == '\\') &&
         shown != p.root_path().string()) {
    shown.pop_back();
  }
  return shown;
}

std::string GameSession::GameInUse() const { return name_ ? ShownPath(folder()) : std::string(); }

std::vector<LanguageChoice> GameSession::LanguageChoices(const std::string& chosen) const {
  std::vector<LanguageChoice> choices;
  // An original game has one table, whatever the language it was sold in.
  if (!HasLanguages()) return choices;
  // As the Game Folder dialog offers them: the game's own, then each language folder, each
  // reached by a letter of its own.
  // The game's own language is that entry, and not listed again: it is checked too when it was
  // chosen by its name.
  std::string taken = "G";
  const bool own_in_use =
      chosen.empty() || (!own_locale_.empty() && game_.layout.locale == own_locale_);
  choices.push_back({"The &game's own" + (own_locale_.empty() ? "" : " (" + own_locale_ + ")"),
                     "", own_in_use});
  for (const std::string& locale : game_.layout.locales) {
    if (locale == own_locale_) continue;
    // The folder in use is checked: the one remembered may be gone.
    choices.push_back({WithAccessKey(LanguageCaption(locale), taken), locale,
                       !own_in_use && locale == game_.layout.locale});
  }
  return choices;
}

}  // namespace varnelle
