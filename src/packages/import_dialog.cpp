#include "packages/import_dialog.h"

#include "app/main_window.h"

namespace varnelle {

FrmImport::FrmImport(Frmmain& main) : QDialog(&main), main_(main) {
  setObjectName(QStringLiteral("FrmImport"));
  setWindowTitle(QStringLiteral("Import Item"));
}

}  // namespace varnelle
