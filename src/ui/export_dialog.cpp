#include "ui/export_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "ui/anchored_layout.h"
#include "ui/picker_widgets.h"

namespace varnelle {

ExportDialog::ExportDialog(QWidget* owner, FileSystem& fs, Prompts& prompts,
                           const std::string& start_folder,
                           std::function<bool(const std::string& folder)> export_to,
                           std::function<std::string(const std::string& folder)> target)
    : PickerDialog(owner, fs, prompts, start_folder,
                   {.object_name = "FrmExport",
                    .caption = "Export Item",
                    .client_twips = {3135, 4980},
                    .lists_files = false,
                    .extension = nullptr,
                    .empty_text = nullptr,
                    .cancel_shows_owner = true,
                    .action_name = "CmdExport",
                    .action_caption = "&Export"}),
      export_to_(std::move(export_to)),
      target_(std::move(target)) {
  // Labelled lists inside a margin, the file the export writes under them; the folder list
  // takes the room the dialog gains, the rest keeps to the bottom.
  AnchoredLayout* layout = controls_layout();
  layout->PlaceInTwips(AddLabel("LblFolders", QStringLiteral("Fol&ders:"), folder_list()),
                       {120, 120, 2895, 240}, {0, 1, 0, 0});
  layout->PlaceInTwips(folder_list(), {120, 375, 2895, 2640}, {0, 1, 0, 1});
  layout->PlaceInTwips(AddLabel("LblDrives", QStringLiteral("Dri&ves:"), drive_list()),
                       {120, 3105, 2895, 240}, {0, 1, 1, 1});
  layout->PlaceInTwips(drive_list(), {120, 3360, 2895, 315}, {0, 1, 1, 1});
  target_label_ = new QLabel(this);
  target_label_->setObjectName(QStringLiteral("LblExportFile"));
  target_label_->setWordWrap(true);
  target_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  target_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->PlaceInTwips(target_label_, {120, 3765, 2895, 600}, {0, 1, 1, 1});
  layout->PlaceInTwips(action_button(), {120, 4485, 1380, 375}, {1, 1, 1, 1});
  layout->PlaceInTwips(cancel_button(), {1635, 4485, 1380, 375}, {1, 1, 1, 1});
  setTabOrder(folder_list(), drive_list());
  setTabOrder(drive_list(), action_button());
  setTabOrder(action_button(), cancel_button());
  folder_list()->setFocus();
  connect(action_button(), &QPushButton::clicked, this, &ExportDialog::Export);
  connect(folder_list(), &FolderList::chosenChanged, this, &ExportDialog::ShowTarget);
  LoadPickers();
  ShowTarget();
}

void ExportDialog::ShowTarget() {
  target_label_->setText(target_ ? QString::fromStdString(target_(PathBytes(ChosenFolder())))
                                 : QString());
}

void ExportDialog::Export() {
  if (export_to_(PathBytes(ChosenFolder()))) accept();
}

}  // namespace varnelle
