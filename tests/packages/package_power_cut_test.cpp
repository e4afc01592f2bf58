// The power cut after every single step of an export and of an import, on a disk that keeps
// only what was flushed: the package and the installed item are whole, as before or as after,
// and once the work has said it is done, a cut changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "packages/package_export.h"
#include "packages/package_import.h"
#include "support/fixtures.h"
#include "support/power_cut_fs.h"

namespace varnelle {
namespace {

using testing::MakeItem;
using testing::PowerCutFileSystem;

const PackageTexts kTexts = {"Ruby", "Ruby of Ages", "", "It glows."};

struct Case {
  const char* what;
  std::function<void(PowerCutFileSystem&)> arrange;
  // Runs the work; true when it reports success.
  std::function<bool(PowerCutFileSystem&)> work;
  const char* result;  // the file the work writes
};

// Walks a power cut through every step of `c.work`.
void CutEverywhere(const Case& c) {
  SCOPED_TRACE(c.what);
  auto fresh = [&](int k) {
    auto fs = std::make_unique<PowerCutFileSystem>();
    c.arrange(*fs);
    fs->CutPowerAfter(k);
    return fs;
  };
  auto before = fresh(0);
  const std::optional<std::string> old_result = before->Read(c.result);
  ASSERT_TRUE(c.work(*before));
  const std::optional<std::string> new_result = before->Read(c.result);  // as written
  ASSERT_TRUE(new_result.has_value());

  int k = 1;
  for (;; ++k) {
    SCOPED_TRACE("power cut after operation " + std::to_string(k));
    auto fs = fresh(k);
    const bool reported_done = c.work(*fs);
    const bool cut = fs->power_cut();
    fs->DropUnflushed();
    const auto now = fs->Read(c.result);
    ASSERT_TRUE(now == old_result || now == new_result) << c.result << " is torn";
    if (!cut) {
      EXPECT_TRUE(reported_done);
      EXPECT_EQ(now, new_result) << "the work said it was done, but a cut undid it";
      break;
    }
  }
  EXPECT_GT(k, 5);
}

TEST(PackagePowerCutTest, EveryCutLeavesThePackageAndTheItemWhole) {
  const std::string item = MakeItem({1, 2, 3, 4}, 300);
  const std::string package = *BuildPackage(item, kTexts, "RUBY.KPX");
  auto with_item = [&](PowerCutFileSystem& fs) {
    fs.MakeFolderDurably("items");
    fs.PutDurably("items/RUBY.ITM", item);
    fs.MakeFolderDurably("out");
  };
  auto export_ruby = [](PowerCutFileSystem& fs) {
    return ExportPackage(fs, "items/RUBY.ITM", "RUBY.ITM", "out", kTexts).ok();
  };
  auto with_package = [&](PowerCutFileSystem& fs) {
    fs.MakeFolderDurably("packages");
    fs.PutDurably("packages/RUBY.KPX", package);
    fs.MakeFolderDurably("game");
  };
  auto import_ruby = [](PowerCutFileSystem& fs) {
    ImportChoices replacing;
    replacing.replace = true;
    return ImportPackage(fs, "packages/RUBY.KPX", "game/", replacing).ok();
  };
  const Case cases[] = {
      {"export into an empty folder", with_item, export_ruby, "out/RUBY.KPX"},
      {"export over an older package",
       [&](PowerCutFileSystem& fs) {
         with_item(fs);
         fs.PutDurably("out/RUBY.KPX", "an older package");
       },
       export_ruby, "out/RUBY.KPX"},
      {"import into a game without an Override folder", with_package, import_ruby,
       "game/Override/RUBY.itm"},
      {"import over an installed item",
       [&](PowerCutFileSystem& fs) {
         with_package(fs);
         fs.MakeFolderDurably("game/Override");
         fs.PutDurably("game/Override/RUBY.itm", MakeItem({9, 9, 9, 9}));
       },
       import_ruby, "game/Override/RUBY.itm"},
  };
  for (const Case& c : cases) CutEverywhere(c);
}

}  // namespace
}  // namespace varnelle
