#include "packages/export_dialog.h"

#include <QAction>
#include <QPushButton>

#include "app/main_window.h"
#include "packages/package_export.h"
#include "pickers/picker_widgets.h"
#include "strings/save.h"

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
  // Nothing may close the item or change its texts while they are being packed.
  const bool close_was_enabled = main_.MNUclose->isEnabled();
  main_.MNUclose->setEnabled(false);
  main_.SetBoxesReadOnly(true);
  // Hidden, not closed: after an error the next export command shows it again as it was.
  hide();

  auto fail = [&](const QString& message) {
    ErrorMSG(message);
    // The item stays open and editable: an export that failed changed nothing.
    main_.MNUclose->setEnabled(close_was_enabled);
    main_.SetBoxesReadOnly(false);
  };

  auto name = PackageNameFor(main_.state.targetitem);
  if (!name) return fail(QString::fromStdString(name.message()));
  PackageTexts texts;
  for (int k = 0; k < 4; ++k) {
    auto bytes = main_.box(k)->Bytes(main_.codePage());
    if (!bytes) {
      return fail(QStringLiteral("The %1 cannot be exported: %2. Nothing was written.")
                      .arg(QString::fromLatin1(kSlotNames[static_cast<size_t>(k)]),
                           QString::fromStdString(bytes.message())));
    }
    texts[static_cast<size_t>(k)] = std::move(*bytes);
  }
  auto written = ExportPackage(main_.fs(), main_.state.TargetFile, main_.state.targetitem,
                               PathBytes(ChosenFolder()), texts);
  if (!written) return fail(QString::fromStdString(written.message()));

  accept();  // unloads the dialog
  main_.Done();
  main_.MNUclose->setEnabled(true);
  main_.SetBoxesReadOnly(false);
}

}  // namespace varnelle
