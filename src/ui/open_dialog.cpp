#include "ui/open_dialog.h"

#include <QListWidget>
#include <QPushButton>

#include "items/item_refs.h"
#include "platform/file_toolkit.h"
#include "ui/picker_widgets.h"
#include "ui/twips.h"

namespace varnelle {

OpenDialog::OpenDialog(QWidget* owner, FileSystem& fs, const std::string& game_folder)
    : PickerDialog(owner, fs, game_folder,
                   {.object_name = "FrmOpen",
                    .caption = "Open Item File",
                    .fixed_frame = true,
                    .client_twips = {6045, 4170},
                    .lists_files = true,
                    .extension = ".ITM",
                    .empty_text = "No ITM files here",
                    .cancel_shows_owner = true,
                    .action_name = "CmdOpen",
                    .action_caption = "&Open"}) {
  PlaceInTwips(drive_list(), {120, 3720, 2415, 315});
  PlaceInTwips(folder_list(), {120, 120, 2415, 3465});
  PlaceInTwips(action_button(), {2640, 3720, 1575, 375});
  PlaceInTwips(cancel_button(), {4320, 3720, 1575, 375});
  PlaceInTwips(name_list(), {2640, 120, 3255, 3375});
  setTabOrder(drive_list(), folder_list());
  setTabOrder(folder_list(), action_button());
  setTabOrder(action_button(), cancel_button());
  setTabOrder(cancel_button(), name_list());
  drive_list()->setFocus();
  connect(action_button(), &QPushButton::clicked, this, &OpenDialog::Open);
  LoadPickers();
}

void OpenDialog::Open() {
  const std::string name = ChosenFileName();
  if (name.empty()) return;  // nothing selected, or the empty-list text
  const std::string path = JoinPath(PathBytes(file_list()->path()), name);
  // A file that went away or is no item is reported here, and the item being edited stays.
  if (auto refs = ReadItemRefs(fs(), path); !refs) {
    ShowError(QString::fromStdString(refs.message()));
    return;
  }
  chosen_path_ = path;
  chosen_name_ = name;
  accept();
}

}  // namespace varnelle
