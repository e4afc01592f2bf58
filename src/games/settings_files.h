// The game's own settings files: the few lines Varnelle reads from an Enhanced Edition's
// settings (what the program itself remembers between runs is the face's, in ui/preferences.h):
//
//   weidu.conf (game folder, written by the mod installer):  lang_dir = en_us
//   engine.lua (game folder):       engine_name = "Baldur's Gate - Enhanced Edition"
//   baldur.lua (the user folder the game names after engine_name):
//                                   SetPrivateProfileString('Language','Text','en_US')
//
// The readers look at one line at a time, take the last line that fits (as the game would, each
// later setting overriding an earlier one), and pass over anything else. A value that could not
// be a folder name (empty, too long, with a separator or a control character) is no value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace varnelle {

// Settings files are a few kilobytes; a larger one is not read.
inline constexpr size_t kMaxSettingsFileSize = 1 << 20;

// The language folder weidu.conf names (`lang_dir`, in any letter case, any spacing around the
// "=", its value as written: "en_us").
std::optional<std::string> ReadWeiduLanguage(std::string_view weidu_conf);

// The game's name from engine.lua (`engine_name = "..."`, single or double quotes, Lua escapes).
std::optional<std::string> ReadEngineName(std::string_view engine_lua);

// The language of the game's texts from baldur.lua: the value of a call
// SetPrivateProfileString('Language', 'Text', 'xx_YY'), the function's and keys' letter case
// and the quotes (single or double) as they come.
std::optional<std::string> ReadLanguageSetting(std::string_view baldur_lua);

// A settings file whole, or an error when it cannot be read or is larger than
// kMaxSettingsFileSize.
Result<std::string> ReadSettingsFile(FileSystem& fs, const std::string& path);

}  // namespace varnelle
