// A face's dialog in a test without a window: the user fills it with forms, one after the other,
// until the command takes one; what it started from, and what the command answered to each form,
// are kept.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "editor/forms.h"

namespace varnelle::testing {

template <class Start, class Form>
struct ScriptedDialog {
  explicit ScriptedDialog(std::vector<Form> filled = {}) : forms(std::move(filled)) {}

  std::vector<Form> forms;
  std::optional<Start> started;
  std::vector<bool> answers;

  RunDialog<Start, Form> Run() {
    return [this](const Start& start, const std::function<bool(const Form&)>& submit) {
      started = start;
      for (const Form& form : forms) {
        answers.push_back(submit(form));
        if (answers.back()) return;
      }
    };
  }
};

}  // namespace varnelle::testing
