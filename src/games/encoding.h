// How the game's texts are stored. An Enhanced Edition keeps them as UTF-8; the original games
// keep single-byte (or, in the East Asian releases, double-byte) characters of the Windows code
// page of the language they were sold in.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_encoding.h"

namespace varnelle {

// The encoding of an Enhanced Edition's texts.
inline constexpr char kEnhancedEditionEncoding[] = "UTF-8";

// The Windows code page of a language given as a locale name ("pl_PL.UTF-8", "ru", "sr@latin",
// "zh_TW", "C"), by the name converters know it ("windows-1250", "big5", "gbk"); "windows-1252"
// for the Western languages and any name not known. TextEncoding::Named
// (platform/text_encoding.h) converts each, the East Asian ones (windows-31j, windows-949, gbk,
// big5) through the system's converters.
std::string WindowsCodePageForLocale(std::string_view locale_name);

// The encoding `name` names, as an original game's texts are read and written in it. A name the
// program cannot convert (a code page it does not hold, or one the system cannot convert here)
// is windows-1252, the code page of most of the games sold, and `note` then says so; it is
// cleared otherwise.
TextEncoding EncodingOrWestern(const std::string& name, std::string& note);

// The user's language as the environment names it: the first set of LC_ALL, LC_CTYPE and LANG;
// "" when none is.
std::string UserLocaleFromEnvironment();

}  // namespace varnelle
