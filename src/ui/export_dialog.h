// ExportDialog: the dialog of the "Export Item" command, where the user picks the folder that
// receives the package file. Create it with new: once closed it deletes itself. After an export
// that failed it is only hidden, and keeps the drive and folder the user chose for the next
// export command.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "packages/package_file.h"
#include "ui/picker_dialog.h"

namespace varnelle {

// What an export packs: the item file and the texts it travels with.
struct ExportSource {
  std::string item_path;
  std::string item_name;  // the package is named after it
  // An item of the game's archives, which has no file of its own: its bytes.
  std::optional<std::string> item_bytes;
  // The four texts as they are when the user presses Export, or why one cannot be packed.
  std::function<Result<PackageTexts>()> texts;
};

class ExportDialog : public PickerDialog {
  Q_OBJECT
 public:
  ExportDialog(QWidget* owner, FileSystem& fs, const std::string& game_folder);

  // What the next press of Export packs.
  void SetSource(ExportSource source) { source_ = std::move(source); }
  // After the dialog was accepted: the package written.
  const std::string& exported_path() const { return exported_path_; }

  void done(int result) override;

 public slots:
  // Writes the package into the chosen folder. The dialog hides first; an error is reported and
  // leaves it hidden, for the next export command.
  void Export();

 private:
  ExportSource source_;
  std::string exported_path_;
};

}  // namespace varnelle
