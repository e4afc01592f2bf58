// Message boxes for window tests: records what was shown and answers from a script.
#pragma once

#include <QStringList>
#include <deque>
#include <ostream>
#include <vector>

#include "ui/message_boxes.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace varnelle::testing {

class FakeMessageBoxes final : public MessageBoxes {
 public:
  FakeMessageBoxes() { SetMessages(this); }
  ~FakeMessageBoxes() override { SetMessages(nullptr); }

  // Answers for the coming questions, in order. An unscripted question is answered the way that
  // changes least: No to a Yes/No question, Cancel to a Yes/No/Cancel one. An answer the box has
  // no button for (Cancel to a Yes/No question) is answered No, as Escape would.
  void Script(varnelle::Answer a) { answers_.push_back(a); }
  varnelle::Answer Show(QWidget*, const MessageBoxSpec& box) override {
    shown.push_back(box);
    if (box.buttons == Buttons::kOk) return varnelle::Answer::kOk;
    const bool can_cancel = box.buttons == Buttons::kYesNoCancel;
    if (answers_.empty()) return can_cancel ? varnelle::Answer::kCancel : varnelle::Answer::kNo;
    varnelle::Answer a = answers_.front();
    answers_.pop_front();
    if (a == varnelle::Answer::kCancel && !can_cancel) return varnelle::Answer::kNo;
    return a;
  }
  // Whether every scripted answer was used.
  bool AllAnswered() const { return answers_.empty(); }
  // The texts shown, for short assertions.
  QStringList texts() const {
    QStringList out;
    for (const auto& b : shown) out << b.text;
    return out;
  }

  std::vector<MessageBoxSpec> shown;

 private:
  std::deque<varnelle::Answer> answers_;
};

}  // namespace varnelle::testing
