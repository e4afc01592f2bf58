// What the file pickers of both faces say: the sentence of an Enter pressed with no file chosen.
#pragma once

#include <string>
#include <string_view>

namespace varnelle {

// What a picker says when its action is pressed with no file selected. Where the list shows
// only `empty_text` ("No ITM files here"), to choose a folder that holds `what` ("an item
// file"); else to select one in the list of files.
inline std::string NothingSelectedSentence(bool none_here, std::string_view empty_text,
                                           std::string_view what) {
  if (none_here) {
    return std::string(empty_text) + ": choose a folder that holds " + std::string(what) + ".";
  }
  return "Select " + std::string(what) + " in the list of files.";
}

}  // namespace varnelle
