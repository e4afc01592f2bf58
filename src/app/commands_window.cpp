#include "app/commands_window.h"

#include "app/main_window.h"

namespace varnelle {

FrmTextView::FrmTextView(Frmmain* main) : QDialog(nullptr) { (void)main; setObjectName(QStringLiteral("FrmTextView")); }

}  // namespace varnelle
