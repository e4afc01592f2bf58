#include "ui/export_dialog.h"

#include <QPushButton>

#include "packages/package_export.h"
#include "platform/file_toolkit.h"
#include "ui/message_boxes.h"
#include "ui/picker_widgets.h"
#include "ui/twips.h"

namespace varnelle {

ExportDialog::ExportDialog(QWidget* owner, FileSystem& fs, const std::string& game_folder)
    : PickerDialog(owner, fs, game_folder,
                   {.object_name = "FrmExport",
                    .caption = "Export Item",
                    .fixed_frame = false,
                    .client_twips = {2895, 3870},
                    .lists_files = false,
                    .extension = nullptr,
                    .empty_text = nullptr,
                    .cancel_shows_owner = true,
                    .action_name = "CmdExport",
                    .action_caption = "&Export"}) {
  PlaceInTwips(folder_list(), {0, 0, 2895, 3015});
  PlaceInTwips(drive_list(), {0, 3120, 2895, 315});
  PlaceInTwips(cancel_button(), {1560, 3480, 1335, 375});
  PlaceInTwips(action_button(), {0, 3480, 1335, 375});
  setTabOrder(folder_list(), drive_list());
  setTabOrder(drive_list(), cancel_button());
  setTabOrder(cancel_button(), action_button());
  folder_list()->setFocus();
  connect(action_button(), &QPushButton::clicked, this, &ExportDialog::Export);
  LoadPickers();
}

void ExportDialog::done(int result) {
  // Closed by Cancel, its title-bar button or a finished export: gone for good, so that the next
  // export command starts afresh.
  PickerDialog::done(result);
  deleteLater();
}

void ExportDialog::Export() {
  // A package already there is replaced only when the user says so; on No the dialog stays, to
  // pick another folder or cancel.
  const auto name = PackageNameFor(source_.item_name);
  if (name) {
    const std::string path = JoinPath(PathBytes(ChosenFolder()), *name);
    if (fs().Exists(path) && !AskYesNo(this, QStringLiteral("Export Item"),
                                       QStringLiteral("%1 already exists in %2.\nReplace it?")
                                           .arg(PathText(*name), ChosenFolder()),
                                       Answer::kNo)) {
      return;
    }
  }
  emit busyChanged(true);
  // Hidden, not closed: after an error the next export command shows it again as it was.
  hide();
  auto fail = [&](const std::string& message) {
    ShowError(QString::fromStdString(message));
    // An export that failed changed nothing: the item stays open and editable.
    emit busyChanged(false);
  };
  if (!name) return fail(name.message());
  if (!source_.write) return fail("Nothing was written: no item is open.");
  auto written = source_.write(PathBytes(ChosenFolder()));
  if (!written) return fail(written.message());
  exported_path_ = *written;
  accept();  // unloads the dialog
}

}  // namespace varnelle
