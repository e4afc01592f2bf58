#include "items/open_dialog.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include "app/main_window.h"
#include "items/item_refs.h"
#include "pickers/folder_files.h"
#include "pickers/picker_widgets.h"
#include "platform/file_toolkit.h"

namespace varnelle {

FrmOpen::FrmOpen(Frmmain& main)
    : PickerDialog(main, {.object_name = "FrmOpen",
                          .caption = "Open Item File",
                          .fixed_frame = true,
                          .client_twips = {6045, 4170},
                          .lists_files = true,
                          .extension = ".ITM",
                          .empty_text = "No ITM files here",
                          .cancel_shows_main = true,
                          .action_name = "CmdOpen",
                          .action_caption = "&Open"}) {
  CmdOpen = action_button_;
  Place(Drive1, {120, 3720, 2415, 315});
  Place(Dir1, {120, 120, 2415, 3465});
  Place(CmdOpen, {2640, 3720, 1575, 375});
  Place(CmdCancel, {4320, 3720, 1575, 375});
  Place(List1, {2640, 120, 3255, 3375});
  Place(File1, {2640, 120, 3255, 3405});
  List1->raise();
  setTabOrder(Drive1, Dir1);
  setTabOrder(Dir1, CmdOpen);
  setTabOrder(CmdOpen, CmdCancel);
  setTabOrder(CmdCancel, List1);
  Drive1->setFocus();
  connect(CmdOpen, &QPushButton::clicked, this, &FrmOpen::CmdOpen_Click);
  LoadPickers();
}

void FrmOpen::CmdOpen_Click() {
  const std::string name = ChosenFileName();
  if (name.empty()) return;  // nothing selected, or the empty-list text
  const std::string path = JoinPath(PathBytes(File1->path()), name);
  // Check the file before anything changes, so that a file that went away or is no item
  // leaves the item being edited as it was.
  auto refs = ReadItemRefs(main_.fs(), path);
  if (!refs) {
    ErrorMSG(QString::fromStdString(refs.message()));
    return;
  }
  const ProgramState before = main_.state;
  main_.state.TargetFile = path;
  main_.state.targetitem = name;
  if (!main_.LoadItemTexts()) {  // changed on disk since the check; the user was told
    main_.state = before;
    return;
  }
  main_.MNUsave->setEnabled(true);
  main_.MNUclose->setEnabled(true);
  main_.MNUexport->setEnabled(true);
  main_.SetStatusText(ChosenName());
  accept();
}

}  // namespace varnelle
