// The system registry on Windows.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/win32_text.h"

namespace varnelle {
namespace {

HKEY RootHandle(RegistryRoot root) {
  // The predefined keys are sign-extended 32-bit handle values.
  return reinterpret_cast<HKEY>(
      static_cast<ULONG_PTR>(static_cast<LONG>(static_cast<uint32_t>(root))));
}

class SystemRegistry final : public RegistryBackend {
 public:
  RegistryValue Query(RegistryRoot root, const std::string& sub_key, const std::string& value_name,
                      uint32_t capacity) override {
    RegistryValue result;
    HKEY key = nullptr;
    // Read access only: asking for more makes the open fail for an account that may only read
    // the key. The 32-bit view is where a 32-bit installer wrote the game's entry.
    LONG status =
        RegOpenKeyExA(RootHandle(root), sub_key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key);
    if (status != ERROR_SUCCESS) {
      result.status = status;
      return result;
    }
    std::vector<BYTE> buffer(capacity, 0);
    DWORD type = REG_NONE;
    DWORD count = capacity;
    status = RegQueryValueExA(key, value_name.c_str(), nullptr, &type,
                              buffer.empty() ? nullptr : buffer.data(), &count);
    RegCloseKey(key);
    result.status = status;
    if (status == ERROR_SUCCESS) {
      result.type = type;
      if (count > capacity) count = capacity;
      result.bytes.assign(reinterpret_cast<const char*>(buffer.data()), count);
    }
    return result;
  }
};

}  // namespace

RegistryBackend& WindowsRegistry() {
  static SystemRegistry registry;
  return registry;
}

std::string AnsiToUtf8(const std::string& ansi) {
  if (ansi.empty()) return {};
  const int size = static_cast<int>(std::min<size_t>(ansi.size(), INT_MAX));
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), n);
  return Utf8(wide);
}

}  // namespace varnelle

#endif  // _WIN32
