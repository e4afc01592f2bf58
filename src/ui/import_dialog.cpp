#include "ui/import_dialog.h"

#include <QListWidget>
#include <QPushButton>

#include "platform/file_toolkit.h"
#include "ui/picker_widgets.h"
#include "ui/twips.h"

namespace varnelle {

ImportDialog::ImportDialog(QWidget* owner, FileSystem& fs, const std::string& game_folder,
                           const std::string& override_name)
    : PickerDialog(owner, fs, game_folder,
                   {.object_name = "FrmImport",
                    .caption = "Import Item",
                    .fixed_frame = false,
                    .client_twips = {5790, 3975},
                    .lists_files = true,
                    .extension = ".KPX",
                    .empty_text = "No KPX files here",
                    .cancel_shows_owner = false,
                    .action_name = "CmdImport",
                    .action_caption = "&Import"}),
      game_folder_(game_folder),
      override_name_(override_name) {
  PlaceInTwips(name_list(), {2520, 0, 3255, 3375});
  PlaceInTwips(cancel_button(), {4200, 3600, 1575, 375});
  PlaceInTwips(action_button(), {2520, 3600, 1575, 375});
  PlaceInTwips(folder_list(), {0, 0, 2415, 3465});
  PlaceInTwips(drive_list(), {0, 3600, 2415, 315});
  setTabOrder(name_list(), cancel_button());
  setTabOrder(cancel_button(), action_button());
  setTabOrder(action_button(), folder_list());
  setTabOrder(folder_list(), drive_list());
  name_list()->setFocus();
  connect(action_button(), &QPushButton::clicked, this, &ImportDialog::Import);
  LoadPickers();
}

void ImportDialog::Import() {
  emit busyChanged(true);
  // Empty when nothing is selected and when the empty-list text is: neither names a package.
  const std::string name = ChosenFileName();
  auto imported = name.empty() ? Result<ImportedItem>(Status::Error(kNoPackageNameMessage))
                                  : ImportPackage(fs(), JoinPath(PathBytes(ChosenFolder()), name),
                                                  game_folder_, override_name_);
  if (!imported) {
    ShowError(QString::fromStdString(imported.message()));
    // The dialog stays open and the item being edited before is left as it was.
    emit busyChanged(false);
    return;
  }
  imported_ = std::move(*imported);
  accept();  // unloads the dialog
}

}  // namespace varnelle
