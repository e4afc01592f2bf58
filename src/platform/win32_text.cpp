/*
 * Converts UTF-8 to UTF-16 and back through Windows' converters, each first asking for the output
 * length and then filling a buffer of exactly that size.
 */
#include "platform/win32_text.h"

#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <climits>

namespace varnelle {

std::optional<std::wstring> Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  // Refused because no Windows name can hold a zero character.
  if (utf8.find('\0') != std::string::npos) return std::nullopt;
  // Inputs longer than INT_MAX are clipped to their first INT_MAX bytes.
  const int size = static_cast<int>(std::min<size_t>(utf8.size(), INT_MAX));
  // MB_ERR_INVALID_CHARS makes malformed UTF-8 return zero here, hence nullopt.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string Utf8(const wchar_t* wide, size_t length) {
  if (length == 0) return {};
  const int size = static_cast<int>(std::min<size_t>(length, INT_MAX));
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
  // A failed conversion gives an empty string, the same as empty input.
  if (n <= 0) return {};
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace varnelle

#endif  // _WIN32
