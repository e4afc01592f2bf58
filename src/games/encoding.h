// How the game's texts are stored. An Enhanced Edition keeps them as UTF-8; the original games
// keep single-byte (or, in the East Asian releases, double-byte) characters of the Windows code
// page of the language they were sold in.
#pragma once

#include <string>
#include <string_view>

namespace varnelle {

// The encoding of an Enhanced Edition's texts.
inline constexpr char kEnhancedEditionEncoding[] = "UTF-8";

// The Windows code page of a language given as a locale name ("pl_PL.UTF-8", "ru", "sr@latin",
// "zh_TW", "C"), by the name converters know it ("windows-1250", "big5", "gbk"); "windows-1252"
// for the Western languages and any name not known. The single-byte ones are those
// TextEncoding::Named (platform/text_encoding.h) converts; the East Asian ones (windows-31j,
// windows-949, gbk, big5) are double-byte code pages it does not hold.
std::string WindowsCodePageForLocale(std::string_view locale_name);

// The user's language as the environment names it: the first set of LC_ALL, LC_CTYPE and LANG;
// "" when none is.
std::string UserLocaleFromEnvironment();

}  // namespace varnelle
