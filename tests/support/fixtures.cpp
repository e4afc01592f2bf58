#include "support/fixtures.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/bytes.h"

namespace varnelle::testing {

std::string MakeDialogue(const std::vector<std::string>& strings) {
  const uint32_t count = static_cast<uint32_t>(strings.size());
  const uint32_t data = 18 + 26 * count;
  std::string out = "TLK V1  ";
  out += std::string(2, '\0');  // language
  AppendU32(out, count);
  AppendU32(out, data);
  uint32_t offset = 0;
  for (const std::string& s : strings) {
    std::string entry(26, '\0');
    PutU16(entry, 0, s.empty() ? 0 : 1);
    PutU32(entry, 18, offset);
    PutU32(entry, 22, static_cast<uint32_t>(s.size()));
    out += entry;
    offset += static_cast<uint32_t>(s.size());
  }
  for (const std::string& s : strings) out += s;
  return out;
}

std::string MakeDialogueOfEntries(const std::vector<std::pair<uint32_t, uint32_t>>& entries,
                                  const std::string& data, uint32_t count_field) {
  std::string bytes = MakeDialogue({});
  PutU32(bytes, 10, count_field);
  PutU32(bytes, 14, static_cast<uint32_t>(18 + 26 * entries.size()));
  for (const auto& [offset, length] : entries) {
    std::string entry(26, '\0');
    PutU16(entry, 0, 1);
    PutU32(entry, 18, offset);
    PutU32(entry, 22, length);
    bytes += entry;
  }
  return bytes + data;
}

std::vector<std::string> GameReads(const std::string& table) {
  const uint32_t data = ReadU32(table, 14);
  std::vector<std::string> texts;
  for (uint32_t at = 18; at < data; at += 26) {
    texts.push_back(table.substr(data + ReadU32(table, at + 18), ReadU32(table, at + 22)));
  }
  return texts;
}

std::string MakeItem(const std::array<int32_t, 4>& refs, size_t size) {
  if (size < 88) throw std::invalid_argument("an item file holds at least 88 bytes");
  std::string out(size, '\0');
  out.replace(0, 8, "ITM V1  ");
  const size_t offsets[4] = {8, 12, 80, 84};
  for (size_t k = 0; k < 4; ++k) PutU32(out, offsets[k], static_cast<uint32_t>(refs[k]));
  for (size_t i = 88; i < size; ++i) out[i] = static_cast<char>(i * 7 + 3);
  return out;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

bool SetReadOnly(const std::filesystem::path& path, bool read_only) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD wanted =
      read_only ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
  SetFileAttributesW(path.c_str(), wanted);
  return GetFileAttributesW(path.c_str()) == wanted;
#else
  constexpr auto kWrite = std::filesystem::perms::owner_write |
                          std::filesystem::perms::group_write |
                          std::filesystem::perms::others_write;
  std::error_code error;
  if (read_only) {
    std::filesystem::permissions(path, kWrite, std::filesystem::perm_options::remove, error);
  } else {
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, error);
  }
  return !error;
#endif
}

std::string MissingFileMessage() {
#ifdef _WIN32
  char* text = nullptr;
  FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = text ? text : "";
  if (text) LocalFree(text);
  // The seam ends the system's sentence where its own goes on.
  while (!message.empty() && std::string_view(" .\r\n").find(message.back()) != std::string::npos) {
    message.pop_back();
  }
  return message;
#else
  return std::strerror(ENOENT);
#endif
}

TempFolder::TempFolder() {
#ifdef _WIN32
  // No mkdtemp: a random name, until one is new.
  std::random_device random;
  for (int tries = 0; tries < 100 && path_.empty(); ++tries) {
    const auto candidate = std::filesystem::temp_directory_path() /
                           ("varnelle-" + std::to_string(random()) + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "varnelle-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
#endif
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Give back write permission that a test took away, so everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

}  // namespace varnelle::testing
