#include "packages/import_dialog.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include "app/main_window.h"
#include "app/message_boxes.h"
#include "packages/package_import.h"
#include "pickers/folder_files.h"
#include "pickers/picker_widgets.h"
#include "platform/file_toolkit.h"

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
  // Nothing may close the item or change its texts while a package is being installed.
  const bool close_was_enabled = main_.MNUclose->isEnabled();
  main_.MNUclose->setEnabled(false);
  main_.SetBoxesReadOnly(true);

  auto fail = [&](const QString& message) {
    ErrorMSG(message);
    // The dialog stays open and the item being edited before is left as it was.
    main_.MNUclose->setEnabled(close_was_enabled);
    main_.SetBoxesReadOnly(false);
  };

  // Empty when nothing is selected and when the empty-list text is: neither names a package.
  const std::string name = ChosenFileName();
  if (name.size() < 4) return fail(QString::fromLatin1(kNoPackageNameMessage));
  auto imported =
      ImportPackage(main_.fs(), JoinPath(PathBytes(ChosenFolder()), name), main_.state.BGpath);
  if (!imported) return fail(QString::fromStdString(imported.message()));

  // The installed item is now the one being edited; its texts come from the package.
  for (int k = 0; k < 4; ++k) {
    main_.box(k)->SetBytes(imported->texts[static_cast<size_t>(k)], main_.codePage());
  }
  main_.state.TargetFile = imported->item_path;
  main_.state.targetitem = imported->item_name;
  main_.MNUclose->setEnabled(true);
  main_.MNUexport->setEnabled(true);
  main_.MNUsave->setEnabled(true);
  main_.SetStatusText(QStringLiteral("Install Texts...."));

  // Until saved, the item still refers to strings of the game it was packed in.
  if (AskYesNo(this, QStringLiteral("Save Imported Item"),
               QStringLiteral("Do You Want to save this Item now ?"))) {
    main_.MNUsave_Click();
  } else {
    Messages().Show(this, {QStringLiteral("Item Not Saved"),
                           QStringLiteral("WARNING : The Item has been loaded but not saved,") +
                               QStringLiteral("\r\n") +
                               QStringLiteral(" To save it use the save command in the File Menu."),
                           Buttons::kOk, false});
  }
  main_.SetStatusText(PathText(main_.state.targetitem));
  main_.MNUclose->setEnabled(true);
  main_.SetBoxesReadOnly(false);
  accept();  // unloads the dialog
}

}  // namespace varnelle
