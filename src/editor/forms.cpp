#include "editor/forms.h"

#include "packages/mod_export.h"
#include "packages/mod_files.h"
#include "packages/package_import.h"

namespace varnelle {

ImportName ImportNameFor(std::string_view package) {
  // With no package chosen, Import says so itself.
  if (package.empty()) return {};
  const ItemNameOffer offer = OfferedItemName(package);
  return {offer.name, offer.note, true};
}

ImportName ImportNameTyped(std::string_view package, const std::string& typed) {
  if (package.empty()) return {typed, "", true};
  const Status st = CheckItemName(typed);
  return {typed, st.ok() ? std::string() : st.message(), st.ok()};
}

ModFormCheck CheckModForm(const ModForm& form) {
  const Status name = CheckModName(form.mod_name);
  return {name.ok() ? std::string() : name.message(),
          ModChoicesComplete(form.mod_name, form.folder)};
}

}  // namespace varnelle
