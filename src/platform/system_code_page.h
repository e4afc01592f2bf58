// The double-byte Windows code pages of the East Asian releases (932, 936, 949, 950), converted
// by the system: the C library's iconv on Linux and other POSIX systems, MultiByteToWideChar and
// WideCharToMultiByte on Windows. Only TextEncoding (platform/text_encoding.h) calls these; the
// rest of the program converts through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnelle::system_code_page {

// Whether the system can convert the code page (a C library installed without its converters
// cannot).
bool Available(int code_page);
// The code page's `bytes` as UTF-8. A byte that starts no character of the code page (or a
// character cut off at the end) becomes U+FFFD, and the byte after it is read afresh.
std::string ToUtf8(int code_page, std::string_view bytes);
// Valid UTF-8 `text` as the code page's bytes; nullopt when the text holds a character the code
// page lacks. Never a character that merely looks alike in its place.
std::optional<std::string> FromUtf8(int code_page, std::string_view text);

}  // namespace varnelle::system_code_page
