// Kills a process in the middle of installing packages, over and over: the installed item is
// always one of the two packages' items whole, never a mixture or a part.
// Not on Windows: the rounds are run with fork() and stopped with SIGKILL.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <filesystem>

#include "packages/package_file.h"
#include "support/fixtures.h"
#include "support/kill_rounds.h"

namespace varnelle {
namespace {

using testing::MakeItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

TEST(ImportKillTest, KilledImportsNeverLeaveAPartialItem) {
  TempFolder game, packages_a, packages_b;
  std::filesystem::create_directory(game / "Override");
  const std::string item_a = MakeItem({1, 2, 3, 4}, 300000);
  const std::string item_b = MakeItem({5, 6, 7, 8}, 200000);
  auto a = BuildPackage(item_a, {"A", "Item A", "", "About A"}, "RUBY.KPX");
  auto b = BuildPackage(item_b, {"B", "Item B", "Some B", ""}, "RUBY.KPX");
  ASSERT_TRUE(a.ok() && b.ok());
  // Both packages have the same name, so they install as the same item.
  WriteFile(packages_a / "RUBY.KPX", *a);
  WriteFile(packages_b / "RUBY.KPX", *b);
  const std::string installed = (game / "Override" / "RUBY.itm").string();
  const std::string path_a = (packages_a / "RUBY.KPX").string();
  const std::string path_b = (packages_b / "RUBY.KPX").string();

  testing::KillAtRandomMoments({IMPORT_LOOP_PATH, game.prefix(), path_a, path_b}, 15, [&] {
    if (std::filesystem::exists(installed)) {
      const std::string now = ReadFile(installed);
      EXPECT_TRUE(now == item_a || now == item_b) << "a partial item of " << now.size() << " bytes";
    }
  });
}

}  // namespace
}  // namespace varnelle

#endif  // _WIN32
