/*
 * Lays out, encodes, checks and reads the package header. MakePackageHeader places the item at
 * offset 40 and the four texts end to end after it. EncodePackageHeader turns that header into 40
 * bytes, which both BuildPackage and the export put first. ReadPackage reverses this: it requires
 * 40 bytes, decodes the header, and checks every range against the file's size with
 * CheckPackageHeader. Only then does it allocate and read the item and the texts, and it refuses a
 * package whose item fails CheckItemHead before reading any text.
 */
#include "packages/package_file.h"

#include "items/item_refs.h"
#include "platform/bytes.h"
#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

// What each range of the header holds, for messages.
constexpr const char* kRangeNames[5] = {
    "the item",
    "text 1 (unidentified name)",
    "text 2 (identified name)",
    "text 3 (unidentified description)",
    "text 4 (identified description)",
};

// Even fields are offsets and odd fields are lengths, and field / 2 picks the range: field 5 reads
// "the length of text 2 (identified name)".
std::string FieldName(size_t field) {
  const std::string what = kRangeNames[field / 2];
  return (field % 2 == 0 ? "the offset of " : "the length of ") + what;
}

}  // namespace

Result<PackageHeader> MakePackageHeader(uint64_t item_length,
                                        const std::array<uint64_t, 4>& text_lengths,
                                        const std::string& display_name) {
  uint64_t total = kPackageHeaderSize + item_length;
  for (uint64_t length : text_lengths) total += length;
  // Each part is at most the total, so checking the total checks every field.
  if (item_length > kPackageMaxSize || total > kPackageMaxSize) {
    return Status::Error(display_name + " cannot be written: the item and its texts come to " +
                         std::to_string(total) + " bytes, more than a package can hold (" +
                         std::to_string(kPackageMaxSize) + " bytes)");
  }
  // Example: an item of 100 bytes with texts of 5, 10, 0 and 20 bytes gives {40, 100, 140, 5, 145,
  // 10, 155, 0, 155, 20}, and a total of 175.
  PackageHeader header{};
  // Every value here is at most the checked total, so each cast to int32_t keeps its value.
  header[0] = static_cast<int32_t>(kPackageHeaderSize);
  header[1] = static_cast<int32_t>(item_length);
  uint64_t offset = kPackageHeaderSize + item_length;
  for (size_t k = 0; k < 4; ++k) {
    header[2 + 2 * k] = static_cast<int32_t>(offset);
    header[3 + 2 * k] = static_cast<int32_t>(text_lengths[k]);
    offset += text_lengths[k];
  }
  return header;
}

std::string EncodePackageHeader(const PackageHeader& header) {
  std::string bytes;
  bytes.reserve(kPackageHeaderSize);
  for (int32_t field : header) AppendU32(bytes, static_cast<uint32_t>(field));
  return bytes;
}

PackageHeader DecodePackageHeader(std::string_view bytes) {
  PackageHeader header{};
  // Field i is read from bytes 4*i to 4*i+3; ReadPackage checks for at least 40 bytes before
  // calling this.
  for (size_t i = 0; i < kPackageFieldCount; ++i) header[i] = ReadI32(bytes, 4 * i);
  return header;
}

Status CheckPackageHeader(const PackageHeader& header, uint64_t file_size,
                          const std::string& display_name) {
  const std::string damaged = display_name + " is not a usable package: ";
  for (size_t i = 0; i < kPackageFieldCount; ++i) {
    // Negative fields are refused first, so the casts to uint64_t below never turn a negative
    // number into a huge one.
    if (header[i] < 0) {
      return Status::Error(damaged + "its header gives " + FieldName(i) + " as " +
                           std::to_string(header[i]) + ", a negative number");
    }
  }
  for (size_t r = 0; r < 5; ++r) {
    // Both fields are below 2^31, so the sum cannot overflow 64 bits.
    const uint64_t offset = static_cast<uint64_t>(header[2 * r]);
    const uint64_t length = static_cast<uint64_t>(header[2 * r + 1]);
    // Example: in a 100-byte file, a text at offset 90 of length 20 ends at 110 and is refused. An
    // empty range whose offset equals the file's size passes.
    if (offset + length > file_size) {
      return Status::Error(damaged + "its header puts " + kRangeNames[r] + " (" +
                           std::to_string(length) + " bytes from offset " + std::to_string(offset) +
                           ") past the end of the file, which holds " + std::to_string(file_size) +
                           " bytes");
    }
  }
  return Status::Ok();
}

Result<std::string> BuildPackage(std::string_view item, const PackageTexts& texts,
                                 const std::string& display_name) {
  auto header = MakePackageHeader(
      item.size(), {texts[0].size(), texts[1].size(), texts[2].size(), texts[3].size()},
      display_name);
  // The oversize message from MakePackageHeader is passed on as it is.
  if (!header) return header.status();
  std::string bytes = EncodePackageHeader(*header);
  bytes.append(item);
  for (const std::string& text : texts) bytes += text;
  return bytes;
}

Result<Package> ReadPackage(ReadableFile& file, const std::string& name) {
  VARNELLE_ASSIGN_OR_RETURN(const uint64_t size, file.Size());
  // A shorter file could not fill the 40-byte buffer that DecodePackageHeader reads.
  if (size < kPackageHeaderSize) {
    return Status::Error(name + " is not a package: it holds " + std::to_string(size) +
                         " bytes, fewer than the " + std::to_string(kPackageHeaderSize) +
                         " bytes of a package header");
  }
  std::string head(kPackageHeaderSize, '\0');
  VARNELLE_RETURN_IF_ERROR(file.ReadAt(0, head));
  Package package;
  package.header = DecodePackageHeader(head);
  VARNELLE_RETURN_IF_ERROR(CheckPackageHeader(package.header, size, name));

  // Every range now lies inside the file, so these buffers are no larger than the file itself.
  auto read_range = [&](size_t r, std::string& out) -> Status {
    const auto offset = static_cast<uint64_t>(package.header[2 * r]);
    const auto length = static_cast<size_t>(package.header[2 * r + 1]);
    out.assign(length, '\0');
    // An empty range is never read, so its offset is not used.
    if (length == 0) return Status::Ok();
    return file.ReadAt(offset, out);
  };
  VARNELLE_RETURN_IF_ERROR(read_range(0, package.item));
  // The item is checked before any text is read, so a package carrying something else costs no
  // text reads.
  if (Status st = CheckItemHead(package.item, "the item it carries"); !st) {
    return Status::Error(name + " is not a usable package: " + st.message());
  }
  // Range 0 is the item, so text k is range k + 1.
  for (size_t k = 0; k < 4; ++k) VARNELLE_RETURN_IF_ERROR(read_range(k + 1, package.texts[k]));
  return package;
}

Result<Package> ReadPackage(FileSystem& fs, const std::string& path) {
  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
  return ReadPackage(*file, DisplayName(path));
}

}  // namespace varnelle
