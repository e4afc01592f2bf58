/*
 * Reads the four signed 32-bit text references of an item file: ReadItemRefs reads at most
 * kItemMinSize bytes from the file's start, and ItemRefsOf checks them with CheckItemHead before
 * reading one field at each kItemRefOffsets offset.
 */
#include "items/item_refs.h"

#include "platform/bytes.h"
#include "platform/file_toolkit.h"

namespace varnelle {

Status CheckItemHead(std::string_view head, const std::string& display_name) {
  if (head.size() < kItemMinSize) {
    return Status::Error(display_name +
                         " is not an item file (it is too short to hold an item's texts)");
  }
  if (head.substr(0, 4) != "ITM ") {
    return Status::Error(display_name + " is not an item file (it does not begin with ITM)");
  }
  return Status::Ok();
}

Result<ItemRefs> ItemRefsOf(std::string_view bytes, const std::string& display_name) {
  VARNELLE_RETURN_IF_ERROR(CheckItemHead(bytes.substr(0, kItemMinSize), display_name));
  ItemRefs refs{};
  for (size_t k = 0; k < refs.size(); ++k) refs[k] = ReadI32(bytes, kItemRefOffsets[k]);
  return refs;
}

Result<ItemRefs> ReadItemRefs(FileSystem& fs, const std::string& path) {
  auto file = fs.OpenForReading(path);
  if (!file) return file.status();
  auto size = (*file)->Size();
  if (!size) return size.status();
  // A 40-byte file gives a 40-byte head, which CheckItemHead rejects as too short before any field
  // is read.
  std::string head(std::min<uint64_t>(*size, kItemMinSize), '\0');
  VARNELLE_RETURN_IF_ERROR((*file)->ReadAt(0, head));
  return ItemRefsOf(head, DisplayName(path));
}

}  // namespace varnelle
