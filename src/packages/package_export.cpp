/*
 * Packs an item and its four texts into a package file named after the item. ExportPackage derives
 * the file name and folder path, WriteItemPackage chooses where the item's bytes come from, and
 * both writers pass through WritePackage. WritePackage checks the target, builds the header from
 * the item's length and the texts' lengths, then writes header, item and texts in that order. The
 * order must match the offsets MakePackageHeader computes: item at 40, texts end to end after it.
 */
#include "packages/package_export.h"

#include "platform/file_toolkit.h"

namespace varnelle {

Result<std::string> PackageNameFor(const std::string& item_name) {
  // Only the length is checked, not the extension: "SW1H01.ITM" gives "SW1H01.KPX", "A.BCD" gives
  // "A.KPX", and "ITM" (three characters) is refused.
  if (item_name.size() < 4) return Status::Error(kNoItemNameMessage);
  return item_name.substr(0, item_name.size() - 4) + ".KPX";
}

namespace {

// The package at `package_path`: the header, the item's bytes as `write_item` appends them, then
// the four texts.
Status WritePackage(FileSystem& fs, const std::string& package_path, uint64_t item_length,
                    const FileWriter& write_item, const PackageTexts& texts) {
  const std::string name = DisplayName(package_path);
  if (Status st = CheckFolderToWriteIn(fs, FolderOf(package_path)); !st.ok()) {
    return Status::Error(name + " was not written: " + st.message());
  }
  if (fs.IsFolder(package_path)) {
    const std::string example = JoinPath(package_path, "NAME.KPX");
    return Status::Error(name + " was not written: it is a folder; name the package file in it (" +
                         example + ").");
  }
  // The header is built before the file is opened, so an item and texts too long for the format
  // fail without touching an existing package.
  VARNELLE_ASSIGN_OR_RETURN(
      const PackageHeader header,
      MakePackageHeader(item_length,
                        {texts[0].size(), texts[1].size(), texts[2].size(), texts[3].size()}, name));
  Status st = ReplaceFileWhole(fs, package_path, [&](WritableFile& out) -> Status {
    VARNELLE_RETURN_IF_ERROR(out.Append(EncodePackageHeader(header)));
    // write_item must append exactly item_length bytes, or the texts land away from the offsets
    // the header gives them.
    VARNELLE_RETURN_IF_ERROR(write_item(out));
    // The four texts end to end, in one write.
    return out.Append(texts[0] + texts[1] + texts[2] + texts[3]);
  });
  if (!st) return Status::Error(name + " was not written: " + st.message());
  return Status::Ok();
}

}  // namespace

Status WritePackageFile(FileSystem& fs, const std::string& item_path,
                        const std::string& package_path, const PackageTexts& texts) {
  const std::string not_written = DisplayName(package_path) + " was not written: ";
  auto item = fs.OpenForReading(item_path);
  if (!item) return Status::Error(not_written + item.message());
  // The same length goes into the header and bounds the AppendFrom copy, so the header's item
  // length and the bytes copied agree.
  auto item_length = (*item)->Size();
  if (!item_length) return Status::Error(not_written + item_length.message());
  return WritePackage(
      fs, package_path, *item_length,
      [&](WritableFile& out) { return out.AppendFrom(**item, 0, *item_length); }, texts);
}

Status WritePackageOfBytes(FileSystem& fs, std::string_view item, const std::string& package_path,
                           const PackageTexts& texts) {
  return WritePackage(
      fs, package_path, item.size(), [&](WritableFile& out) { return out.Append(item); }, texts);
}

Status WriteItemPackage(FileSystem& fs, const std::string& item_path,
                        const std::optional<std::string>& item_bytes,
                        const std::string& package_path, const PackageTexts& texts) {
  // Archive items have no file to read at item_path, so bytes at hand take precedence over the
  // path.
  return item_bytes ? WritePackageOfBytes(fs, *item_bytes, package_path, texts)
                    : WritePackageFile(fs, item_path, package_path, texts);
}

Result<std::string> ExportPackage(FileSystem& fs, const std::string& item_path,
                                  const std::string& item_name, const std::string& folder,
                                  const PackageTexts& texts,
                                  const std::optional<std::string>& item_bytes) {
  VARNELLE_ASSIGN_OR_RETURN(const std::string name, PackageNameFor(item_name));
  const std::string package_path = JoinPath(folder, name);
  VARNELLE_RETURN_IF_ERROR(WriteItemPackage(fs, item_path, item_bytes, package_path, texts));
  return package_path;
}

}  // namespace varnelle
