#include "packages/package_export.h"

#include <algorithm>
#include <span>

namespace varnelle {

Result<std::string> PackageNameFor(const std::string& targetitem) {
  if (targetitem.size() < 4) return Status::Error(kNoItemNameMessage);
  return targetitem.substr(0, targetitem.size() - 4) + ".KPX";
}

Result<std::string> ExportPackage(FileSystem& fs, const std::string& item_path,
                                  const std::string& targetitem, const std::string& folder,
                                  const PackageTexts& texts) {
  auto name = PackageNameFor(targetitem);
  if (!name) return name.status();
  // A folder that already ends in a separator (the root) gets no second one.
  const std::string package_path =
      folder.empty() || folder.back() == '/' ? folder + *name : folder + "/" + *name;
  const std::string not_written = *name + " was not written: ";

  auto item = fs.OpenForReading(item_path);
  if (!item) return Status::Error(not_written + item.message());
  auto item_length = (*item)->Size();
  if (!item_length) return Status::Error(not_written + item_length.message());
  auto header = MakePackageHeader(
      *item_length, {texts[0].size(), texts[1].size(), texts[2].size(), texts[3].size()}, *name);
  if (!header) return header.status();

  Status st = ReplaceFileWith(fs, package_path, [&](WritableFile& out) -> Status {
    VARNELLE_RETURN_IF_ERROR(out.Append(EncodePackageHeader(*header)));
    // Whole chunks while they fit, then one chunk with the rest, none when nothing is left.
    std::string buffer(kPackageCopyChunk, '\0');
    uint64_t copied = 0;
    while (*item_length - copied > 0) {
      const size_t chunk =
          static_cast<size_t>(std::min<uint64_t>(kPackageCopyChunk, *item_length - copied));
      std::span<char> part(buffer.data(), chunk);
      VARNELLE_RETURN_IF_ERROR((*item)->ReadAt(copied, part));
      VARNELLE_RETURN_IF_ERROR(out.Append(std::string_view(buffer.data(), chunk)));
      copied += chunk;
    }
    // The four texts end to end, in one write.
    return out.Append(texts[0] + texts[1] + texts[2] + texts[3]);
  });
  if (!st) return Status::Error(not_written + st.message());
  return package_path;
}

}  // namespace varnelle
