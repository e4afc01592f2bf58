#include "packages/import_dialog.h"

#include <QListWidget>
#include <QPushButton>

#include "app/main_window.h"
#include "pickers/picker_widgets.h"

namespace varnelle {

FrmImport::FrmImport(Frmmain& main)
    : PickerDialog(main, {.object_name = "FrmImport",
                          .caption = "Import Item",
                          .fixed_frame = false,
                          .client_twips = {5790, 3975},
                          .lists_files = true,
                          .extension = ".KPX",
                          .empty_text = "No KPX files here",
                          .cancel_shows_main = false,
                          .action_name = "CmdImport",
                          .action_caption = "&Import"}) {
  CmdImport = action_button_;
  Place(List1, {2520, 0, 3255, 3375});
  Place(CmdCancel, {4200, 3600, 1575, 375});
  Place(CmdImport, {2520, 3600, 1575, 375});
  Place(Dir1, {0, 0, 2415, 3465});
  Place(Drive1, {0, 3600, 2415, 315});
  Place(File1, {2520, 0, 3255, 3405});
  List1->raise();
  setTabOrder(List1, CmdCancel);
  setTabOrder(CmdCancel, CmdImport);
  setTabOrder(CmdImport, Dir1);
  setTabOrder(Dir1, Drive1);
  List1->setFocus();
  connect(CmdImport, &QPushButton::clicked, this, &FrmImport::CmdImport_Click);
  LoadPickers();
}

void FrmImport::CmdImport_Click() {
  // The package import is filled in here.
}

}  // namespace varnelle
