// The status bar as the editor keeps it: a note that waits is said once, before the next
// sentence.
#include "editor/status_line.h"

#include <gtest/gtest.h>

namespace varnelle {
namespace {

TEST(StatusLineTest, AWaitingNoteIsSaidOnceBeforeTheNextSentence) {
  StatusLine line;
  EXPECT_FALSE(line.SayNote());
  EXPECT_FALSE(line.Clear());
  line.NoteForNext("Dialog.tlk was read again.");
  line.Say("Package written: /out/RUBY.KPX", "/out/RUBY.KPX");
  ASSERT_TRUE(line.message());
  EXPECT_EQ(line.message()->text, "Dialog.tlk was read again. Package written: /out/RUBY.KPX");
  EXPECT_EQ(line.message()->path, "/out/RUBY.KPX");
  line.Say("Saved.");
  EXPECT_EQ(line.message()->text, "Saved.");
  // Cleared, the sentence goes; a note that waits stays until said, alone if need be.
  line.NoteForNext("Dialog.tlk was read again.");
  EXPECT_TRUE(line.Clear());
  EXPECT_FALSE(line.message());
  EXPECT_TRUE(line.SayNote());
  EXPECT_EQ(line.message()->text, "Dialog.tlk was read again.");
  EXPECT_FALSE(line.SayNote());
}

}  // namespace
}  // namespace varnelle
