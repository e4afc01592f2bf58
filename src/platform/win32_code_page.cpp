// The double-byte code pages through Windows' own converters.
#ifdef _WIN32

#include <windows.h>

#include <climits>

#include "platform/system_code_page.h"
#include "platform/text_encoding.h"
#include "platform/win32_text.h"

namespace varnelle::system_code_page {
namespace {

// The UTF-16 characters of `bytes` in `code_page`, or nullopt when they are not all characters of
// it.
std::optional<std::wstring> Decoded(UINT code_page, std::string_view bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int n =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), n);
  return wide;
}

}  // namespace

bool Available(int code_page) { return IsValidCodePage(static_cast<UINT>(code_page)) != 0; }

std::string ToUtf8(int code_page, std::string_view bytes) {
  const auto page = static_cast<UINT>(code_page);
  if (auto whole = Decoded(page, bytes)) return Utf8(*whole);
  // Character by character, so that only what is not a character becomes U+FFFD.
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    const bool lead = IsDBCSLeadByteEx(page, static_cast<BYTE>(bytes[i])) != 0;
    const size_t width = lead && i + 1 < bytes.size() ? 2 : 1;
    const auto one = Decoded(page, bytes.substr(i, width));
    if (one && !(lead && width == 1)) {
      out += Utf8(*one);
      i += width;
    } else {
      AppendUtf8(out, 0xFFFD);
      ++i;
    }
  }
  return out;
}

std::optional<std::string> FromUtf8(int code_page, std::string_view text) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX) return std::nullopt;
  // Not Wide(): a text may hold a zero character, which no name can but a string can.
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), n);
  const auto page = static_cast<UINT>(code_page);
  // No best fit: a character the code page lacks is refused, not replaced by a look-alike.
  BOOL used_default = FALSE;
  const int m = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0, nullptr,
                                    &used_default);
  if (m <= 0 || used_default) return std::nullopt;
  std::string bytes(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), n, bytes.data(), m, nullptr,
                      &used_default);
  if (used_default) return std::nullopt;
  return bytes;
}

}  // namespace varnelle::system_code_page

#endif  // _WIN32
