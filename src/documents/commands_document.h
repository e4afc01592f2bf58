// Where the commands list finds its document, "commands.rtf", wherever the program was started
// from: a game folder, the repository, a desktop entry, an installed program.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace varnelle {

inline constexpr const char* kCommandsDocumentName = "commands.rtf";

// The folders the document is looked for in, in this order, each once: the working directory
// (where the program has always read it, so a copy there wins), the program's own folder (beside
// varnelle.exe; in a build tree, where the build puts a copy beside build/varnelle), and the
// data folder of an installed program, share/varnelle beside the program's bin folder
// (/usr/share/varnelle for /usr/bin/varnelle, whatever prefix it was installed under).
std::vector<std::string> CommandsDocumentFolders(const std::string& working_directory,
                                                 const std::string& program_folder);

// The document's path in the first of `folders` that holds it, whatever the letter case of its
// name there. None: the error "Can't find Command.Rtf", followed by where it was looked for.
Result<std::string> FindCommandsDocument(FileSystem& fs, const std::vector<std::string>& folders);

}  // namespace varnelle
