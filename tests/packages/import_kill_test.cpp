// Kills a process in the middle of installing packages, over and over: the installed item is
// always one of the two packages' items whole, never a mixture or a part.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "packages/package_file.h"
#include "support/fixtures.h"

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

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 40000);
  SCOPED_TRACE("seed " + std::to_string(seed));
  for (int round = 0; round < 15; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      execl(IMPORT_LOOP_PATH, IMPORT_LOOP_PATH, game.prefix().c_str(), path_a.c_str(),
            path_b.c_str(), nullptr);
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(5000 + delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the import loop stopped by itself: " << status;
    if (std::filesystem::exists(installed)) {
      const std::string now = ReadFile(installed);
      EXPECT_TRUE(now == item_a || now == item_b) << "a partial item of " << now.size()
                                                  << " bytes";
    }
  }
}

}  // namespace
}  // namespace varnelle
