#include "platform/drives.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <span>
#include <utility>

#include "platform/file_toolkit.h"
#include "platform/text_lines.h"
#include "platform/win32_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace varnelle {
namespace {

// A mount table is a few kilobytes; a larger one is not read past this.
constexpr size_t kMaxMountTable = 1 << 20;

// File systems that are the kernel's own business, never a place a user keeps files.
constexpr std::array<std::string_view, 27> kPseudoTypes = {
    "proc",       "sysfs",           "devtmpfs",   "devpts",  "cgroup",      "cgroup2",
    "securityfs", "debugfs",         "tracefs",    "pstore",  "bpf",         "mqueue",
    "hugetlbfs",  "configfs",        "fusectl",    "autofs",  "binfmt_misc", "rpc_pipefs",
    "nsfs",       "efivarfs",        "selinuxfs",  "overlay", "squashfs",    "ramfs",
    "rootfs",     "fuse.gvfsd-fuse", "fuse.portal"};

// File systems whose files live on another machine. A folder on one of them can take seconds to
// answer, or hang until a server comes back. Automounted maps count too: touching one mounts it.
constexpr std::array<std::string_view, 26> kNetworkTypes = {
    "nfs",           "nfs4",           "cifs",
    "smb3",          "smbfs",          "ncpfs",
    "fuse.sshfs",    "sshfs",          "9p",
    "afs",           "ceph",           "fuse.ceph",
    "glusterfs",     "fuse.glusterfs", "fuse.davfs2",
    "davfs",         "davfs2",         "fuse.rclone",
    "fuse.s3fs",     "fuse.gcsfuse",   "fuse.curlftpfs",
    "fuse.smbnetfs", "lustre",         "gpfs",
    "beegfs",        "autofs"};

// Places where removable media and the user's own mounts appear.
constexpr std::array<std::string_view, 3> kUserMountPlaces = {"/media/", "/mnt/", "/run/media/"};

bool IsPseudo(std::string_view type) {
  return std::find(kPseudoTypes.begin(), kPseudoTypes.end(), type) != kPseudoTypes.end();
}

bool IsNetwork(std::string_view type) {
  return std::find(kNetworkTypes.begin(), kNetworkTypes.end(), type) != kNetworkTypes.end();
}

bool InUserPlace(std::string_view mount_point) {
  return std::any_of(kUserMountPlaces.begin(), kUserMountPlaces.end(), [&](std::string_view p) {
    return mount_point.starts_with(p) && mount_point.size() > p.size();
  });
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The mount table writes a space as \040, a tab as \011, a newline as \012, a backslash as \134.
std::string Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
      if (value > 0 && value < 256) {
        out.push_back(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

// The first `count` space-separated fields of a line; fewer when the line holds fewer.
std::vector<std::string_view> Fields(std::string_view line, size_t count) {
  std::vector<std::string_view> fields;
  size_t pos = 0;
  while (fields.size() < count) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size()) break;
    size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

// Calls `use(mount_point, type)` for every line of the table that names an absolute mount point;
// the mount point is unescaped and has no final separator.
template <class Use>
void ForEachMount(std::string_view table, Use use) {
  TextLines lines(table);
  for (std::string_view line; lines.Next(line);) {
    const auto fields = Fields(line, 3);
    if (fields.size() < 3) continue;
    const std::string mount_point = WithoutFinalSeparators(Unescape(fields[1]));
    if (mount_point.empty() || mount_point.front() != '/') continue;
    use(mount_point, fields[2]);
  }
}

}  // namespace

std::vector<Drive> DrivesFromMountTable(std::string_view table, const std::string& home) {
  std::vector<Drive> drives = {{"/", "File System"}};
  const std::string home_folder = WithoutFinalSeparators(home);
  if (!home_folder.empty() && home_folder.front() == '/' && home_folder != "/") {
    drives.push_back({home_folder, "Home"});
  }
  auto known = [&](const std::string& mount_point) {
    return std::any_of(drives.begin(), drives.end(),
                       [&](const Drive& d) { return d.mount_point == mount_point; });
  };
  ForEachMount(table, [&](const std::string& mount_point, std::string_view type) {
    if (IsPseudo(type) || !InUserPlace(mount_point) || known(mount_point)) return;
    drives.push_back({mount_point, DisplayName(mount_point)});
  });
  return drives;
}

std::vector<std::string> NetworkMountPoints(std::string_view table) {
  // A later line mounted over an earlier one at the same place is what the user sees there: a
  // local disk behind an automount map is listed as the map, then as the disk once mounted.
  std::vector<std::pair<std::string, bool>> visible;
  ForEachMount(table, [&](const std::string& mount_point, std::string_view type) {
    auto it = std::find_if(visible.begin(), visible.end(),
                           [&](const auto& entry) { return entry.first == mount_point; });
    if (it == visible.end()) {
      visible.emplace_back(mount_point, IsNetwork(type));
    } else {
      it->second = IsNetwork(type);
    }
  });
  std::vector<std::string> mount_points;
  for (auto& [mount_point, network] : visible) {
    if (network) mount_points.push_back(std::move(mount_point));
  }
  return mount_points;
}

int DriveHolding(const std::vector<Drive>& drives, const std::string& path) {
  int best = -1;
  size_t best_length = 0;
  for (size_t k = 0; k < drives.size(); ++k) {
    const std::string& m = drives[k].mount_point;
    const bool holds =
        path == m || (path.starts_with(m) && (m.back() == '/' || m.back() == '\\' ||
                                              path[m.size()] == '/' || path[m.size()] == '\\'));
    if (holds && (best < 0 || m.size() > best_length)) {
      best = static_cast<int>(k);
      best_length = m.size();
    }
  }
  return best;
}

#ifdef _WIN32
std::vector<Drive> ListDrives(FileSystem&) {
  std::vector<Drive> drives;
  const DWORD mask = GetLogicalDrives();
  // An empty disc or card drive answers with an error, never with a "no disk" message box.
  DWORD old_mode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, &old_mode);
  for (int k = 0; k < 26; ++k) {
    if (!(mask & (1u << k))) continue;
    std::string root = std::string(1, static_cast<char>('A' + k)) + ":\\";
    const std::wstring wide_root = Wide(root).value_or(std::wstring());
    wchar_t label[MAX_PATH + 1] = {};
    std::string name;  // the label in UTF-8, as every name in the program
    if (GetVolumeInformationW(wide_root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr,
                              nullptr, 0)) {
      name = Utf8(label, wcslen(label));
    }
    drives.push_back({root, name});
  }
  SetThreadErrorMode(old_mode, nullptr);
  if (drives.empty()) drives.push_back({"C:\\", ""});
  return drives;
}

std::string ReadMountTable(FileSystem&) { return {}; }
#else
std::string ReadMountTable(FileSystem& fs) {
  auto file = fs.OpenForReading(kMountTablePath);
  if (!file) return {};
  // /proc files report no size: read up to the limit, or to the end when it comes first.
  std::string table(kMaxMountTable, '\0');
  size_t filled = 0;
  while (filled < table.size()) {
    auto got = (*file)->ReadNext(std::span<char>(table.data() + filled, table.size() - filled));
    if (!got || *got == 0) break;
    filled += *got;
  }
  table.resize(filled);
  // A table cut at the limit may end in half a line; drop it.
  if (table.size() == kMaxMountTable) table.erase(table.find_last_of('\n') + 1);
  return table;
}

std::vector<Drive> ListDrives(FileSystem& fs) {
  const char* home = std::getenv("HOME");
  return DrivesFromMountTable(ReadMountTable(fs), home ? home : "");
}
#endif

}  // namespace varnelle
