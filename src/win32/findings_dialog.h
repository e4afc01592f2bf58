// The "Findings" window: what is wrong with the open item's texts, one line a finding (or
// "Nothing found."), and Close. Escape and Enter close it too.
#pragma once

#include <string>
#include <vector>

#include "win32/dialog.h"

namespace varnelle::win32 {

enum FindingsControl : int {
  kFindingsList = 701,
};

class FindingsDialog final : public Dialog {
 public:
  // `lines` as FindingLine words them.
  explicit FindingsDialog(std::vector<std::string> lines);

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;

  std::vector<std::string> lines_;
};

}  // namespace varnelle::win32
