#include "support/fixtures.h"

#include <cstdlib>
#include <fstream>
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

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varnelle-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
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
