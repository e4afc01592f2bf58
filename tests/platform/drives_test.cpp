/*
 * Checks how a mount table's text becomes the drive list: the kernel's own file systems are
 * dropped, a device mounted twice is listed once, octal escapes such as \040 turn into spaces, and
 * the root always comes first, even when the table is empty or damaged. DriveHolding picks the
 * deepest drive whose mount point holds a path. ListDrives reads the table through the file system
 * it is given, and ReadMountTable caps what it returns at 1 MiB.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>

#include "support/memory_fs.h"

namespace varnelle {
namespace {

// Keeps the order, so each comparison below checks order as well as membership.
std::vector<std::string> MountPoints(const std::vector<Drive>& drives) {
  std::vector<std::string> out;
  for (const Drive& d : drives) out.push_back(d.mount_point);
  return out;
}

TEST(DrivesFromMountTable, KeepsRootHomeAndUserMountsAndLeavesOutTheKernelsOwn) {
  const std::string table =
      "proc /proc proc rw,relatime 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "/dev/sda2 / ext4 rw,relatime 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
      "/dev/sda3 /home ext4 rw 0 0\n"
      "/dev/sdb1 /media/ann/GAMES\\040DISK vfat rw 0 0\n"
      "/dev/sr0 /run/media/ann/BG_CD iso9660 ro 0 0\n"
      "server:/share /mnt/share nfs rw 0 0\n"
      "overlay /mnt/overlay overlay rw 0 0\n"
      "proc /mnt/proc proc rw 0 0\n"
      "/dev/sdb1 /media/ann/GAMES\\040DISK vfat rw 0 0\n"  // mounted twice: listed once
      "tmpfs /media/ann/ramdisk tmpfs rw 0 0\n";           // a user's own tmpfs mount
  // The home path's trailing slash is dropped, and home is listed right after the root with the
  // label "Home". The tmpfs at /run is left out, but the user's tmpfs under /media is kept. A
  // label is the mount point's last component with its escapes decoded.
  const auto drives = DrivesFromMountTable(table, "/home/ann/");
  EXPECT_EQ(MountPoints(drives),
            (std::vector<std::string>{"/", "/home/ann", "/media/ann/GAMES DISK",
                                      "/run/media/ann/BG_CD", "/mnt/share", "/media/ann/ramdisk"}));
  EXPECT_EQ(drives[1].label, "Home");
  EXPECT_EQ(drives[2].label, "GAMES DISK");
  EXPECT_EQ(drives[3].label, "BG_CD");
}

TEST(DrivesFromMountTable, DamagedOrEmptyTableStillGivesTheRoot) {
  const std::string cases[] = {
      "",
      "garbage\n\n\\\\\\ \n",
      "a b\n",                                   // too few fields
      "dev relative/path ext4 rw 0 0\n",         // not an absolute mount point
      "dev /media/x\\04 vfat rw 0 0\n",          // cut escape kept as written, no crash
      std::string("dev /media/\0x vfat\n", 20),  // a stray NUL
      "dev /media/ ext4 rw 0 0\n",               // the place itself, not a mount in it
  };
  for (const std::string& table : cases) {
    const auto drives = DrivesFromMountTable(table, "");
    ASSERT_FALSE(drives.empty()) << table;
    EXPECT_EQ(drives[0].mount_point, "/") << table;
    for (const Drive& d : drives) EXPECT_NE(d.mount_point, "/media") << table;
  }
  // "\\04" has only two octal digits, so it is kept as written rather than decoded; index 1 is the
  // first drive after the root.
  EXPECT_EQ(DrivesFromMountTable("dev /media/x\\04 vfat rw 0 0\n", "")[1].mount_point,
            "/media/x\\04");
}

TEST(DrivesFromMountTable, HomeThatIsTheRootOrUnsetIsNotListedTwice) {
  // Home is added only when it is a real path other than the root, so each of these leaves the
  // root alone.
  for (const char* home : {"", "/", "//", "relative"}) {
    EXPECT_EQ(MountPoints(DrivesFromMountTable("", home)), std::vector<std::string>{"/"}) << home;
  }
}

TEST(DriveHolding, PicksTheDeepestMountThatHoldsThePath) {
  const std::vector<Drive> drives = {
      {"/", ""}, {"/home/ann", ""}, {"/media/ann/STICK", ""}, {"C:\\", ""}};
  EXPECT_EQ(DriveHolding(drives, "/home/ann/games/bg"), 1);
  EXPECT_EQ(DriveHolding(drives, "/home/ann"), 1);
  // A match must end at a separator, so "/home/anna" is not inside "/home/ann" and falls back to
  // the root.
  EXPECT_EQ(DriveHolding(drives, "/home/anna/x"), 0);  // a longer name is not inside
  EXPECT_EQ(DriveHolding(drives, "/media/ann/STICK/items"), 2);
  EXPECT_EQ(DriveHolding(drives, "/tmp"), 0);
  EXPECT_EQ(DriveHolding(drives, "C:\\Games"), 3);
  // When no drive holds the path, the result is -1.
  EXPECT_EQ(DriveHolding({{"/home", ""}}, "/tmp"), -1);
}

TEST(ListDrives, ThisMachineHasTheRootFirst) {
  const auto drives = ListDrives(RealFileSystem());
  ASSERT_FALSE(drives.empty());
#ifdef _WIN32
  // substr(1) skips the letter itself, so any drive letter passes.
  EXPECT_EQ(drives[0].mount_point.substr(1), ":\\");  // a drive letter's root
#else
  EXPECT_EQ(drives[0].mount_point, "/");
#endif
}

#ifndef _WIN32
// The mount table is read through the file system the program is given, as every other file.
TEST(ListDrives, TheMountTableComesThroughTheFileSystemGiven) {
  testing::MemoryFileSystem fs;
  // With no table file the read gives an empty string, yet ListDrives still gives the root.
  EXPECT_EQ(ReadMountTable(fs), "");
  const auto without = ListDrives(fs);
  ASSERT_FALSE(without.empty());
  EXPECT_EQ(without.front().mount_point, "/");
  EXPECT_NE(without.back().mount_point, "/media/ann/STICK");

  const std::string table =
      "/dev/sda2 / ext4 rw 0 0\n/dev/sdb1 /media/ann/STICK vfat rw 0 0\n";
  fs.files[kMountTablePath] = table;
  EXPECT_EQ(ReadMountTable(fs), table);
  const auto with = ListDrives(fs);
  EXPECT_EQ(with.front().mount_point, "/");
  EXPECT_EQ(with.back().mount_point, "/media/ann/STICK");
}

TEST(ReadMountTable, AHugeTableIsCutAfterItsLastWholeLineWithinTheLimit) {
  testing::MemoryFileSystem fs;
  const std::string line = "/dev/sdb1 /media/ann/STICK vfat rw 0 0\n";
  std::string table;
  while (table.size() <= (1u << 20)) table += line;
  fs.files[kMountTablePath] = table;
  const std::string read = ReadMountTable(fs);
  EXPECT_LE(read.size(), 1u << 20);
  // Each line is 39 bytes, so the cut keeps 26886 whole lines, 1048554 bytes, within 39 of the
  // limit.
  EXPECT_GT(read.size(), (1u << 20) - line.size());
  EXPECT_EQ(read.size() % line.size(), 0u);
  EXPECT_EQ(read, table.substr(0, read.size()));
}
#endif

}  // namespace
}  // namespace varnelle
