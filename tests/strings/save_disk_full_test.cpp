// A save onto a disk that fills up half-way: a real small file system where the machine lets
// the test make one (it needs the right to mount), so the failure comes from the kernel itself.
// Not on Windows: the small disk is a tmpfs mounted with mount(2).
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>

#include "items/item_refs.h"
#include "strings/save.h"
#include "support/fixtures.h"

namespace varnelle {
namespace {

using testing::MakeDialogue;
using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

TEST(SaveDiskFullTest, AFullDiskLeavesEveryFileAsItWas) {
  TempFolder mount_point;
  if (::mount("tmpfs", mount_point.path().c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "this machine does not let the test mount a small file system";
  }
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{mount_point.path().string()};

  // A dialogue file of 160 KB: there is room for it, but not for its new copy.
  std::vector<std::string> strings(400, std::string(400, 'x'));
  const std::string dialogue = MakeDialogue(strings);
  const std::string item = MakeItem({0, 1, 2, 3});
  WriteFile(mount_point / "Dialog.tlk", dialogue);
  WriteFile(mount_point / "RUBY.ITM", item);
  FileSystem& fs = RealFileSystem();
  auto index = BuildStringIndex(fs, (mount_point / "Dialog.tlk").string());
  ASSERT_TRUE(index.ok());

  SaveOutcome out = SaveItemTexts(fs, DialogueTablesIn(fs, mount_point.prefix()),
                                  (mount_point / "RUBY.ITM").string(),
                                  {"Ruby", "Ruby of Ages", "A red stone.", "It glows."}, *index);
  ASSERT_FALSE(out.status.ok());
  EXPECT_NE(out.status.message().find("No space left on device"), std::string::npos)
      << out.status.message();
  EXPECT_NE(out.status.message().find("Dialog.tlk was not changed"), std::string::npos);
  EXPECT_EQ(ReadFile(mount_point / "Dialog.tlk"), dialogue);
  EXPECT_EQ(ReadFile(mount_point / "RUBY.ITM"), item);
  EXPECT_FALSE(std::filesystem::exists(mount_point / "DialNew.tlk"));
  EXPECT_FALSE(std::filesystem::exists(mount_point / "dialog.bak"));
  EXPECT_EQ(index->count(), 400);
}

}  // namespace
}  // namespace varnelle

#endif  // _WIN32
