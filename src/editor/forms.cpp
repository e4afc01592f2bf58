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
  if (form.items.empty()) return {"Tick the items the mod includes.", false};
  // A mod of one item may be named after it, as on the command line; one of several needs a
  // name of its own.
  if (form.mod_name.empty() && form.items.size() == 1) {
    return {"", form.folder.find_first_not_of(" \t\r\n") != std::string::npos};
  }
  const Status name = CheckModName(form.mod_name);
  std::string problem = name.ok() ? std::string() : name.message();
  if (form.mod_name.empty()) problem = "The mod needs a name: it holds more than one item.";
  return {problem, ModChoicesComplete(form.mod_name, form.folder)};
}

std::vector<size_t> TicksForChangedItems(const ItemSearch& items) {
  std::vector<size_t> ticked;
  for (size_t row = 0; row < items.shown().size(); ++row) {
    if (items.Changed(row)) ticked.push_back(row);
  }
  return ticked;
}

}  // namespace varnelle
