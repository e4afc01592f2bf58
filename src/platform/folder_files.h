// What the pickers read of a folder: its files and its subfolders, in name order, without the
// hidden ones, and the filter that keeps the names of one file type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace varnelle {

// Name order as a file dialog shows it: letter case ignored, then byte order to break ties.
bool NameOrderLess(const std::string& a, const std::string& b);

// The names of the folder's files (not its folders), hidden ones left out, in name order.
Result<std::vector<std::string>> ListFiles(FileSystem& fs, const std::string& folder);
// The names of the folder's subfolders, hidden ones left out, in name order.
Result<std::vector<std::string>> ListSubfolders(FileSystem& fs, const std::string& folder);

// Whether a name is kept by the filter for `extension` (".ITM"): it is longer than four
// characters and its last four, in upper case, are the extension.
bool HasExtension(std::string_view name, std::string_view extension);

// The entries of a name list: the kept names in the order of `names`, or `empty_text` alone
// when none is kept.
std::vector<std::string> NameListEntries(const std::vector<std::string>& names,
                                         std::string_view extension, const std::string& empty_text);

}  // namespace varnelle
