// The failure walk: an operation that changes files is run again and again, with its first file
// operation failing, then its second, and so on, until it runs through with nothing left to fail.
// The test checks after every round that the files are exactly as before or exactly as after.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/fault_fs.h"

namespace varnelle::testing {

// Calls `round` with a file system over `base` whose operation number k fails, for k = 1, 2, ...
// Each round sets up its own starting files and checks what it finds. Returns the k of the round
// that ran through with no operation failed, or 0 when none did before `limit` (or a round had a
// fatal failure).
inline int FailEachOperationInTurn(int limit, const std::function<void(FaultFileSystem&)>& round,
                                   FileSystem& base = RealFileSystem()) {
  for (int k = 1; k < limit; ++k) {
    SCOPED_TRACE("failing operation " + std::to_string(k));
    FaultFileSystem fs(base);
    fs.FailAt(k);
    round(fs);
    if (::testing::Test::HasFatalFailure()) return 0;
    if (!fs.failed()) return k;
  }
  return 0;
}

}  // namespace varnelle::testing
