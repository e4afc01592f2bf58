#include "items/open_dialog.h"

#include "app/main_window.h"

namespace varnelle {

FrmOpen::FrmOpen(Frmmain& main) : QDialog(&main), main_(main) {
  setObjectName(QStringLiteral("FrmOpen"));
  setWindowTitle(QStringLiteral("Open Item File"));
}

}  // namespace varnelle
