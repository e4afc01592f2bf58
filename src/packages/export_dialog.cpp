#include "packages/export_dialog.h"

#include "app/main_window.h"

namespace varnelle {

FrmExport::FrmExport(Frmmain& main) : QDialog(&main), main_(main) {
  setObjectName(QStringLiteral("FrmExport"));
  setWindowTitle(QStringLiteral("Export Item"));
}

}  // namespace varnelle
