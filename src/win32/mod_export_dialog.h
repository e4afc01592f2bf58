// The "Export as Mod" dialog: the user names the folder the mod is written into and the mod (its
// name checked as it is typed); Export writes it, after the replace question when a mod of that
// name is there already. It is given the mod to write, all but its folder and name.
#pragma once

#include <string>

#include "packages/mod_export.h"
#include "platform/file_system.h"
#include "win32/dialog.h"

namespace varnelle::win32 {

enum ModExportControl : int {
  kModFolder = 801,
  kModBrowse = 802,
  kModName = 803,
  kModNameProblem = 804,
};

class ModExportDialog final : public Dialog {
 public:
  ModExportDialog(FileSystem& fs, ModToWrite mod, std::string start_folder);

  // After the dialog ended with IDOK: the mod written, and the folder it went into.
  const ModWritten& written() const { return written_; }
  const std::string& chosen_folder() const { return chosen_folder_; }

 private:
  void CreateControls() override;
  void Layout(int width, int height) override;
  bool OnCommand(int id, int code, HWND control) override;
  void Check();
  void Browse();
  void Export();

  FileSystem& fs_;
  ModToWrite mod_;
  std::string start_folder_;
  std::string chosen_folder_;
  ModWritten written_;
};

}  // namespace varnelle::win32
