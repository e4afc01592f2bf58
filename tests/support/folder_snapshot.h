// Everything in a folder, for tests that must show a folder exactly as before or as after.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/status.h"
#include "support/fixtures.h"

namespace varnelle::testing {

// Relative path -> contents; folders map to "<folder>".
using FolderSnapshot = std::map<std::string, std::string>;

inline FolderSnapshot FolderContents(const std::filesystem::path& root) {
  FolderSnapshot out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    // '/'-separated on every system, so that tests name the entries one way.
    const std::string rel = std::filesystem::relative(e.path(), root).generic_string();
    out[rel] = e.is_directory() ? std::string("<folder>") : ReadFile(e.path());
  }
  return out;
}

// A folder after a save that may have stopped at any step, against the folder `before` it and
// `after` a save that went through: each of `tables` and `item` is exactly as before (still
// missing, if it was) or as after; nothing is there that the save that went through did not
// leave; and once the item is as after, every table is too (the item never points past one).
inline void ExpectAsBeforeOrAfter(const FolderSnapshot& before, const FolderSnapshot& now,
                                  const FolderSnapshot& after,
                                  const std::vector<std::string>& tables,
                                  const std::string& item) {
  std::vector<std::string> files = tables;
  files.push_back(item);
  for (const std::string& name : files) {
    const bool was = before.count(name) ? now.count(name) && now.at(name) == before.at(name)
                                        : !now.count(name);
    const bool is = now.count(name) && now.at(name) == after.at(name);
    EXPECT_TRUE(was || is) << name << " is neither as before nor as after";
  }
  for (const auto& [name, bytes] : now) {
    EXPECT_TRUE(after.count(name)) << "left behind: " << name;
  }
  if (now.count(item) && now.at(item) == after.at(item)) {
    for (const std::string& name : tables) {
      EXPECT_TRUE(now.count(name) && now.at(name) == after.at(name)) << name;
    }
  }
}

// A save refused before it wrote anything: its message says `says` and that nothing was saved,
// and `folder` is exactly as before it.
inline void ExpectRefusedWithNothingWritten(const std::filesystem::path& folder,
                                            const std::function<Status()>& save,
                                            const std::string& says) {
  const FolderSnapshot before = FolderContents(folder);
  const Status status = save();
  EXPECT_THAT(status.message(), ::testing::HasSubstr(says));
  EXPECT_THAT(status.message(), ::testing::HasSubstr("Nothing was saved."));
  EXPECT_EQ(FolderContents(folder), before);
}

}  // namespace varnelle::testing
