#include "documents/commands_document.h"

#include <algorithm>

#include "platform/file_toolkit.h"

namespace varnelle {

std::vector<std::string> CommandsDocumentFolders(const std::string& working_directory,
                                                 const std::string& program_folder) {
  std::vector<std::string> folders;
  auto add = [&](const std::string& folder) {
    if (folder.empty()) return;
    const std::string kept = WithoutFinalSeparators(folder);
    if (std::find(folders.begin(), folders.end(), kept) == folders.end()) folders.push_back(kept);
  };
  add(working_directory);
  add(program_folder);
  if (!program_folder.empty()) {
    const std::string prefix = FolderOf(WithoutFinalSeparators(program_folder));
    if (!prefix.empty()) add(JoinPath(JoinPath(prefix, "share"), "varnelle"));
  }
  return folders;
}

Result<std::string> FindCommandsDocument(FileSystem& fs, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    // A folder that cannot be listed holds nothing the program can read.
    auto name = FindNameIgnoringCase(fs, folder, kCommandsDocumentName);
    if (!name || !*name) continue;
    const std::string path = JoinPath(folder, **name);
    if (IsFile(fs, path)) return path;
  }
  std::string where;
  for (size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) where += i + 1 == folders.size() ? " and " : ", ";
    where += folders[i];
  }
  if (where.empty()) return Status::Error("Can't find Command.Rtf");
  return Status::Error("Can't find Command.Rtf: looked for " +
                       std::string(kCommandsDocumentName) + " in " + where + ".");
}

}  // namespace varnelle
