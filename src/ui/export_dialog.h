// ExportDialog: the dialog of the "Export Item" command, where the user picks the folder that
// receives the package file. Create it with new: once closed it deletes itself. After an export
// that failed it is only hidden, and keeps the drive and folder the user chose for the next
// export command.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/status.h"
#include "ui/picker_dialog.h"

namespace varnelle {

// What an export packs: the item, by name (the package is named after it), and what writes its
// package into a folder (the editor's ExportPackageTo), returning the package's path.
struct ExportSource {
  std::string item_name;
  std::function<Result<std::string>(const std::string& folder)> write;
  // What to ask before writing into a folder (the editor's ReplaceQuestionBeforeExport).
  std::function<std::optional<std::string>(const std::string& folder)> replace_question;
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
