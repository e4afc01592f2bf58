// Text between the program and Windows: every name and text in the program is UTF-8, Windows'
// own functions take and give UTF-16 ("wide") strings. Windows only.
#pragma once
#ifdef _WIN32

#include <optional>
#include <string>

namespace varnelle {

// `utf8` as UTF-16; nullopt for text that is not UTF-8 or holds a zero character, which no
// Windows name can.
std::optional<std::wstring> Wide(const std::string& utf8);
// The first `length` UTF-16 characters of `wide` as UTF-8.
std::string Utf8(const wchar_t* wide, size_t length);
inline std::string Utf8(const std::wstring& wide) { return Utf8(wide.data(), wide.size()); }

}  // namespace varnelle

#endif  // _WIN32
