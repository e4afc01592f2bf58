// The "drives" the pickers offer. Windows has drive letters; on Linux the user recognises the
// root, the home folder and removable media mounted under /media, /mnt or /run/media.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnelle {

struct Drive {
  std::string mount_point;  // where the drive's files begin ("/", "/media/ann/STICK", "C:\")
  std::string label;        // what the user calls it ("Home", "STICK")
};

// The drives of this machine: never empty, the root (or the first drive letter) comes first.
std::vector<Drive> ListDrives();

// The drives named by a Linux mount table (the text of /proc/self/mounts): the root, then the
// home folder `home` (when it is set and is not the root), then the user-visible mounts in table
// order. Lines that cannot be read are passed over; pseudo file systems are left out.
std::vector<Drive> DrivesFromMountTable(std::string_view table, const std::string& home);

// The drive whose mount point holds `path` most closely; -1 when none does.
int DriveHolding(const std::vector<Drive>& drives, const std::string& path);

}  // namespace varnelle
