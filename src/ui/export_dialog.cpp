#include "ui/export_dialog.h"

#include <QPushButton>

#include "ui/anchored_layout.h"
#include "ui/picker_widgets.h"

namespace varnelle {

ExportDialog::ExportDialog(QWidget* owner, FileSystem& fs, Prompts& prompts,
                           const std::string& start_folder,
                           std::function<bool(const std::string& folder)> export_to)
    : PickerDialog(owner, fs, prompts, start_folder,
                   {.object_name = "FrmExport",
                    .caption = "Export Item",
                    .client_twips = {2895, 3870},
                    .lists_files = false,
                    .extension = nullptr,
                    .empty_text = nullptr,
                    .cancel_shows_owner = true,
                    .action_name = "CmdExport",
                    .action_caption = "&Export"}),
      export_to_(std::move(export_to)) {
  // The folder list takes the room the dialog gains; the buttons keep to the bottom right.
  AnchoredLayout* layout = controls_layout();
  layout->PlaceInTwips(folder_list(), {0, 0, 2895, 3015}, {0, 1, 0, 1});
  layout->PlaceInTwips(drive_list(), {0, 3120, 2895, 315}, {0, 1, 1, 1});
  layout->PlaceInTwips(action_button(), {0, 3480, 1335, 375}, {1, 1, 1, 1});
  layout->PlaceInTwips(cancel_button(), {1560, 3480, 1335, 375}, {1, 1, 1, 1});
  setTabOrder(folder_list(), drive_list());
  setTabOrder(drive_list(), action_button());
  setTabOrder(action_button(), cancel_button());
  folder_list()->setFocus();
  connect(action_button(), &QPushButton::clicked, this, &ExportDialog::Export);
  LoadPickers();
}

void ExportDialog::Export() {
  if (export_to_(PathBytes(ChosenFolder()))) accept();
}

}  // namespace varnelle
