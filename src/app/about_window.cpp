/*
 * Builds the About dialog with no parent, setting only its object name.
 */
#include "app/about_window.h"

#include "app/main_window.h"

namespace varnelle {

frmAbout::frmAbout(Frmmain* main) : QDialog(nullptr) { (void)main; setObjectName(QStringLiteral("frmAbout")); }

}  // namespace varnelle
