#include "platform/registry.h"

#include <algorithm>
#include <array>

namespace varnelle {

bool ReadRegValue(RegistryBackend& registry, RegistryRoot root, const std::string& sub_key,
                  const std::string& value_name, std::string& text) {
  // The value is read into a zero-filled buffer of fixed size, as the query fills it.
  std::array<unsigned char, kRegistryValueBuffer> buffer{};
  RegistryValue value = registry.Query(root, sub_key, value_name, kRegistryValueBuffer);
  if (value.status != kRegistryOk || value.bytes.size() > buffer.size()) {
    text.clear();
    return false;
  }
  std::copy(value.bytes.begin(), value.bytes.end(), buffer.begin());
  size_t n = value.bytes.size();

  // One terminator goes: only the last byte stored is looked at.
  size_t kept = (n > 0 && buffer[n - 1] == 0) ? n - 1 : n;

  if (value.type == kRegSz) {
    text.assign(reinterpret_cast<const char*>(buffer.data()), kept);
  } else if (value.type == kRegDword) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string number = "&h";
    for (size_t i = kept; i > 0; --i) {
      number += kDigits[buffer[i - 1] >> 4];
      number += kDigits[buffer[i - 1] & 0x0F];
    }
    text = std::move(number);
  }
  // Any other type leaves the text as the caller passed it.
  return true;
}

}  // namespace varnelle
