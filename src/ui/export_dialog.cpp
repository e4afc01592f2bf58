#include "ui/export_dialog.h"

#include <QPushButton>

#include "packages/package_export.h"
#include "platform/file_toolkit.h"
#include "ui/anchored_layout.h"
#include "ui/message_boxes.h"
#include "ui/picker_widgets.h"

namespace varnelle {

ExportDialog::ExportDialog(QWidget* owner, FileSystem& fs, const std::string& game_folder)
    : PickerDialog(owner, fs, game_folder,
                   {.object_name = "FrmExport",
                    .caption = "Export Item",
                    .client_twips = {2895, 3870},
                    .lists_files = false,
                    .extension = nullptr,
                    .empty_text = nullptr,
                    .cancel_shows_owner = true,
                    .action_name = "CmdExport",
                    .action_caption = "&Export"}) {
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
  if (source_.replace_question) {
    if (const auto question = source_.replace_question(PathBytes(ChosenFolder()));
        question && !AskYesNo(this, QStringLiteral("Export Item"), PathText(*question),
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
