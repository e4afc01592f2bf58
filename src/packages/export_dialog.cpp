#include "packages/export_dialog.h"

#include <QPushButton>

#include "app/main_window.h"
#include "pickers/picker_widgets.h"

namespace varnelle {

FrmExport::FrmExport(Frmmain& main)
    : PickerDialog(main, {.object_name = "FrmExport",
                          .caption = "Export Item",
                          .fixed_frame = false,
                          .client_twips = {2895, 3870},
                          .lists_files = false,
                          .extension = nullptr,
                          .empty_text = nullptr,
                          .cancel_shows_main = true,
                          .action_name = "CmdExport",
                          .action_caption = "&Export"}) {
  CmdExport = action_button_;
  Place(Dir1, {0, 0, 2895, 3015});
  Place(Drive1, {0, 3120, 2895, 315});
  Place(CmdCancel, {1560, 3480, 1335, 375});
  Place(CmdExport, {0, 3480, 1335, 375});
  setTabOrder(Dir1, Drive1);
  setTabOrder(Drive1, CmdCancel);
  setTabOrder(CmdCancel, CmdExport);
  Dir1->setFocus();
  connect(CmdExport, &QPushButton::clicked, this, &FrmExport::CmdExport_Click);
  LoadPickers();
}

void FrmExport::done(int result) {
  // Closed by Cancel, its title-bar button or a finished export: gone for good, so that the next
  // export command starts afresh.
  PickerDialog::done(result);
  deleteLater();
}

void FrmExport::CmdExport_Click() {
  // The package export is filled in here.
}

}  // namespace varnelle
