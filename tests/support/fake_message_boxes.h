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

  // Answers for the coming Yes/No questions, in order; an unscripted question is answered No.
  void Script(varnelle::Answer a) { answers_.push_back(a); }
  varnelle::Answer Show(QWidget*, const MessageBoxSpec& box) override {
    shown.push_back(box);
    if (box.buttons == Buttons::kOk) return varnelle::Answer::kOk;
    if (answers_.empty()) return varnelle::Answer::kNo;
    varnelle::Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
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
