// Any bytes as the system's mount table: the drive list and the network mounts must come out
// without a crash, and every mount point they list must be a folder path.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  std::string_view table(reinterpret_cast<const char*>(data), size);
  for (const Drive& d : DrivesFromMountTable(table, "/home/modder")) {
    if (d.mount_point.empty() || d.mount_point[0] != '/') __builtin_trap();
  }
  for (const std::string& mount_point : NetworkMountPoints(table)) {
    if (mount_point.empty() || mount_point[0] != '/') __builtin_trap();
  }
  return 0;
}
