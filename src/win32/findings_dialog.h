// The "Findings" window: what is wrong with the open item's texts, one line a finding (or
// "Nothing found."), and Close. Enter or a double-click on a line closes it and goes to the
// finding in its box; Escape closes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32/dialog.h"

namespace varnelle::win32 {

enum FindingsControl : int {
  kFindingsList = 701,
};

class FindingsDialog final : public Dialog {
 public:
  // `lines` as FindingLine words them; `go_to` takes the line chosen (its index) to its finding.
  explicit FindingsDialog(std::vector<std::string> lines,
                          std::function<void(size_t line)> go_to = {});

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;

  void GoToChosen();

  std::vector<std::string> lines_;
  std::function<void(size_t)> go_to_;
  bool nothing_found_ = false;
};

}  // namespace varnelle::win32
