// The status bar as the editor keeps it: its first panel (the item's name, "WAIT...." during a
// save) and the sentence about what just happened, shown over the whole bar until the user moves
// on; and a note that waits to be said first with the next sentence (the table read again).
#pragma once

#include <optional>
#include <string>

namespace varnelle {

// A sentence about what just happened, shown over the whole status bar until the user edits a
// text, moves to another box or runs the next command.
struct StatusMessage {
  std::string text;
  // A part of `text` (a path) that a face shortens first when the sentence is too long.
  std::string path;
};

class StatusLine {
 public:
  const std::string& panel() const { return panel_; }
  void SetPanel(const std::string& text) { panel_ = text; }
  const std::optional<StatusMessage>& message() const { return message_; }

  // Shows `text` over the bar, after the waiting note when there is one (said once).
  void Say(const std::string& text, const std::string& path = std::string());
  // The sentence goes; false when none was shown. The waiting note stays.
  bool Clear();
  // The note to say first with the next sentence.
  void NoteForNext(std::string note) { note_ = std::move(note); }
  // Says the waiting note alone, now; false when there is none.
  bool SayNote();

 private:
  std::string panel_;
  std::optional<StatusMessage> message_;
  std::string note_;
};

}  // namespace varnelle
