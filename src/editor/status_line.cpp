/*
 * Keeps the bar's sentence and a note said once: Say puts the waiting note first and clears it,
 * SayNote says it alone, and Clear drops only the sentence.
 */
#include "editor/status_line.h"

namespace varnelle {

void StatusLine::Say(const std::string& text, const std::string& path) {
  std::string shown = text;
  if (!note_.empty()) {
    shown = text.empty() ? note_ : note_ + ' ' + text;
    note_.clear();
  }
  message_ = StatusMessage{shown, path};
}

bool StatusLine::Clear() {
  if (!message_) return false;
  message_.reset();
  return true;
}

bool StatusLine::SayNote() {
  if (note_.empty()) return false;
  Say(std::string());
  return true;
}

}  // namespace varnelle
