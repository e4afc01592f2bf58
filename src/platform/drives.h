// The "drives" the pickers offer. Windows has drive letters; on Linux the user recognises the
// root, the home folder and removable media mounted under /media, /mnt or /run/media.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace varnelle {

// Where Linux keeps the mount table of the program's own view of the machine.
inline constexpr char kMountTablePath[] = "/proc/self/mounts";

struct Drive {
  std::string mount_point;  // where the drive's files begin ("/", "/media/ann/STICK", "C:\")
  std::string label;        // what the user calls it ("Home", "STICK")
};

// The drives of this machine: never empty, the root (or the first drive letter) comes first. On
// Linux the mount table is read through `fs`.
std::vector<Drive> ListDrives(FileSystem& fs);

// The drives named by a Linux mount table (the text of /proc/self/mounts): the root, then the
// home folder `home` (when it is set and is not the root), then the user-visible mounts in table
// order. Lines that cannot be read are passed over; pseudo file systems are left out.
std::vector<Drive> DrivesFromMountTable(std::string_view table, const std::string& home);

// The drive whose mount point holds `path` most closely; -1 when none does.
int DriveHolding(const std::vector<Drive>& drives, const std::string& path);

// The mount points of a Linux mount table that reach another machine (NFS, SMB, SSHFS, 9p,
// WebDAV, cluster file systems, automount maps not yet mounted), in table order, without final
// separators. Where several lines mount at one place, the last is the one that counts. Looking
// through such a folder can stall for as long as the network does.
std::vector<std::string> NetworkMountPoints(std::string_view table);

// The text of this machine's mount table (kMountTablePath, read through `fs`), at most 1 MiB of it,
// cut after its last whole line; "" where there is none (Windows) or it cannot be read.
std::string ReadMountTable(FileSystem& fs);

}  // namespace varnelle
