#include "ui/open_dialog.h"

#include <QListWidget>
#include <QPushButton>

#include "ui/anchored_layout.h"
#include "ui/picker_widgets.h"

namespace varnelle {

OpenDialog::OpenDialog(QWidget* owner, FileSystem& fs, Prompts& prompts,
                       const std::string& start_folder, std::function<bool(const FileForm&)> open)
    : PickerDialog(owner, fs, prompts, start_folder,
                   {.object_name = "FrmOpen",
                    .caption = "Open Item File",
                    .client_twips = {6045, 4170},
                    .lists_files = true,
                    .extension = ".ITM",
                    .empty_text = "No ITM files here",
                    .cancel_shows_owner = true,
                    .action_name = "CmdOpen",
                    .action_caption = "&Open"}),
      open_(std::move(open)) {
  // The two lists share the room the dialog gains, the files most; the buttons keep to the
  // bottom right corner.
  AnchoredLayout* layout = controls_layout();
  layout->PlaceInTwips(folder_list(), {120, 120, 2415, 3465}, {0, 0.4, 0, 1});
  layout->PlaceInTwips(drive_list(), {120, 3720, 2415, 315}, {0, 0.4, 1, 1});
  layout->PlaceInTwips(name_list(), {2640, 120, 3255, 3375}, {0.4, 1, 0, 1});
  layout->PlaceInTwips(action_button(), {2640, 3720, 1575, 375}, {1, 1, 1, 1});
  layout->PlaceInTwips(cancel_button(), {4320, 3720, 1575, 375}, {1, 1, 1, 1});
  // Down each column, the left one first; the user starts in the list of files, or in the
  // folders when this one holds no item file.
  // From the folders to their files, the buttons, then the drives: a drive is rarely changed.
  setTabOrder(folder_list(), name_list());
  setTabOrder(name_list(), action_button());
  setTabOrder(action_button(), cancel_button());
  setTabOrder(cancel_button(), drive_list());
  connect(action_button(), &QPushButton::clicked, this, &OpenDialog::Open);
  LoadPickers();
  (NoFilesHere() ? static_cast<QWidget*>(folder_list()) : name_list())->setFocus();
}

void OpenDialog::Open() {
  const std::string name = ChosenFileName();
  if (name.empty()) {  // nothing selected, or the empty-list text
    SayWhatToChoose(QStringLiteral("an item file"));
    return;
  }
  if (open_({PathBytes(file_list()->path()), name})) accept();
}

}  // namespace varnelle
