// Edit > Tidy Whitespace: the surplus whitespace and trailing line breaks of the four texts
// removed as one edit (checks/whitespace.h says what is surplus). Undo is the face's, so the
// editor does not change its texts itself: it hands the face one replacement per box that
// changes, the smallest part of the box's text that holds every change, which the face applies
// as one undoable edit of that box (a text cursor's edit in Qt, EM_REPLACESEL in a Windows edit
// control) and reports as typing (Editor::TextChanged, TextSource::kUser); then it says the sentence (SayNote).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "editor/editor.h"

namespace varnelle {

struct BoxReplacement {
  int slot = 0;
  // The part of the box's text that is replaced, in UTF-16 units (as the faces count).
  size_t utf16_begin = 0;
  size_t utf16_end = 0;
  std::string text;       // what replaces it, UTF-8
  std::string tidy_text;  // the box's whole text after it
};

struct TidyEdit {
  std::vector<BoxReplacement> replacements;  // in slot order; none when nothing is surplus
  // "Whitespace tidied in the unidentified name and the identified description.", or "There is
  // no surplus whitespace to tidy."; "" when the texts cannot be edited.
  std::string sentence;
};

// The tidy edit of the editor's four texts as they are now. A box that stands for a missing
// text is left alone.
TidyEdit TidyWhitespace(const Editor& editor);

}  // namespace varnelle
