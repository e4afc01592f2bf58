#include "archives/archive_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

#include "archives/resource_key.h"
#include "platform/bytes.h"
#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

constexpr std::string_view kPlainSignature = "BIFFV1  ";
constexpr std::string_view kCompressedSignature = "BIF V1.0";
constexpr std::string_view kBlocksSignature = "BIFCV1.0";
constexpr size_t kSignatureSize = 8;
constexpr size_t kBiffHeaderSize = 20;
constexpr size_t kFileEntrySize = 16;
// Bytes read or decompressed at a time: large enough that listing an archive costs a few dozen
// reads, small enough to stay in the processor's cache.
constexpr size_t kWindowSize = 64 * 1024;
// A resource's bytes grow this much at a time, so that a lying size costs no memory before
// its bytes are really there.
constexpr size_t kReadStep = 1 << 20;

std::string Number(uint64_t value) { return std::to_string(value); }

}  // namespace

// The BIFF bytes of one archive, read through a window that holds the latest bytes read or
// decompressed. Reading forward is cheap; reading backward may start decompressing again.
class BiffReader {
 public:
  BiffReader(std::string display_name, uint64_t size)
      : display_name_(std::move(display_name)), size_(size) {}
  virtual ~BiffReader() = default;

  // How many BIFF bytes the archive holds (for a compressed one, as its header declares).
  uint64_t size() const { return size_; }

  Status ReadAt(uint64_t offset, std::span<char> out) {
    if (!Fits(size_, offset, out.size())) {
      return Damaged("it ends before byte " + Number(offset + out.size()));
    }
    while (!out.empty()) {
      if (offset < window_start_ || offset - window_start_ >= window_.size()) {
        VARNELLE_RETURN_IF_ERROR(Fill(offset));
        if (offset < window_start_ || offset - window_start_ >= window_.size()) {
          return Damaged("byte " + Number(offset) + " could not be read");
        }
      }
      const size_t at = static_cast<size_t>(offset - window_start_);
      const size_t n = std::min(out.size(), window_.size() - at);
      std::memcpy(out.data(), window_.data() + at, n);
      out = out.subspan(n);
      offset += n;
    }
    return Status::Ok();
  }

  Status Damaged(const std::string& what) const {
    return Status::Error(display_name_ + " is damaged: " + what);
  }

 protected:
  // Makes the window hold the byte at `offset` (inside size()).
  virtual Status Fill(uint64_t offset) = 0;

  const std::string display_name_;
  const uint64_t size_;
  std::string window_;
  uint64_t window_start_ = 0;
};

namespace {

// BIFFV1: the file is the BIFF.
class PlainReader final : public BiffReader {
 public:
  PlainReader(std::unique_ptr<ReadableFile> file, std::string display_name, uint64_t size)
      : BiffReader(std::move(display_name), size), file_(std::move(file)) {}

 private:
  Status Fill(uint64_t offset) override {
    window_.resize(static_cast<size_t>(std::min<uint64_t>(kWindowSize, size_ - offset)));
    window_start_ = offset;
    Status read = file_->ReadAt(offset, window_);
    if (!read.ok()) window_.clear();
    return read;
  }

  std::unique_ptr<ReadableFile> file_;
};

// A run of BIFF bytes stored as one zlib stream.
struct Segment {
  uint64_t data_offset = 0;  // where its compressed bytes start in the file
  uint64_t compressed = 0;
  uint64_t start = 0;  // where its bytes start in the BIFF
  uint64_t length = 0;
  Status error;  // set once its data proved damaged
};

// The BIFF stored as zlib streams (segments) laid end to end. Each segment is decompressed
// from its start, never past its declared length.
class InflatingReader : public BiffReader {
 public:
  InflatingReader(std::unique_ptr<ReadableFile> file, std::string display_name, uint64_t size)
      : BiffReader(std::move(display_name), size), file_(std::move(file)) {}
  ~InflatingReader() override {
    if (stream_open_) inflateEnd(&z_);
  }

 protected:
  // Appends the segment after the last known one to segments_, or says why there is none.
  virtual Status DiscoverNext() = 0;
  // How messages name segment `index`: "block 3", "its compressed data".
  virtual std::string SegmentName(size_t index) const = 0;

  std::unique_ptr<ReadableFile> file_;
  std::vector<Segment> segments_;

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  Status Fill(uint64_t offset) override {
    size_t index = current_;
    if (index == kNone || offset < pos_ ||
        offset - segments_[index].start >= segments_[index].length) {
      while (segments_.empty() || segments_.back().start + segments_.back().length <= offset) {
        VARNELLE_RETURN_IF_ERROR(DiscoverNext());
      }
      auto after = std::upper_bound(
          segments_.begin(), segments_.end(), offset,
          [](uint64_t value, const Segment& segment) { return value < segment.start; });
      index = static_cast<size_t>(after - segments_.begin()) - 1;
      if (!segments_[index].error.ok()) return segments_[index].error;
      VARNELLE_RETURN_IF_ERROR(Start(index));
    }
    const uint64_t end = segments_[index].start + segments_[index].length;
    do {
      window_start_ = pos_;
      window_.resize(static_cast<size_t>(std::min<uint64_t>(kWindowSize, end - pos_)));
      Status inflated = InflateWindow(index, end);
      if (!inflated.ok()) {
        window_.clear();
        current_ = kNone;
        segments_[index].error = inflated;
        return inflated;
      }
      pos_ += window_.size();
    } while (offset >= pos_);
    return Status::Ok();
  }

  // Gets ready to decompress segment `index` from its start.
  Status Start(size_t index) {
    if (!stream_open_) {
      z_ = z_stream{};
      if (inflateInit(&z_) != Z_OK) {
        return Status::Error("Could not start reading " + display_name_ + ": out of memory");
      }
      stream_open_ = true;
    } else if (inflateReset(&z_) != Z_OK) {
      return Status::Error("Could not start reading " + display_name_);
    }
    z_.next_in = nullptr;
    z_.avail_in = 0;
    current_ = index;
    pos_ = segments_[index].start;
    input_pos_ = segments_[index].data_offset;
    input_end_ = input_pos_ + segments_[index].compressed;
    return Status::Ok();
  }

  // Fills the window with the next bytes of segment `index`, which ends at `end`. The window
  // that completes the segment also checks that the stream ends there, with its checksum.
  Status InflateWindow(size_t index, uint64_t end) {
    const Segment& segment = segments_[index];
    size_t given = 0;
    bool ended = false;
    VARNELLE_RETURN_IF_ERROR(Decompress(index, window_, given, ended));
    if (given < window_.size()) {
      return Damaged(SegmentName(index) + " gives only " + Number(pos_ - segment.start + given) +
                     " of the " + Number(segment.length) + " bytes it declares");
    }
    if (pos_ + given < end || ended) return Status::Ok();
    char extra;
    VARNELLE_RETURN_IF_ERROR(Decompress(index, std::span<char>(&extra, 1), given, ended));
    if (given > 0) {
      return Damaged(SegmentName(index) + " holds more than the " + Number(segment.length) +
                     " bytes it declares");
    }
    if (!ended) return Damaged(SegmentName(index) + " is not valid zlib data (it is cut short)");
    return Status::Ok();
  }

  // Decompresses into `out` until it is full, the stream ends (`ended`) or the segment's
  // compressed bytes run out; `given` is how many bytes came.
  Status Decompress(size_t index, std::span<char> out, size_t& given, bool& ended) {
    z_.next_out = reinterpret_cast<Bytef*>(out.data());
    z_.avail_out = static_cast<uInt>(out.size());
    ended = false;
    while (z_.avail_out > 0) {
      if (z_.avail_in == 0) {
        if (input_pos_ == input_end_) break;
        input_.resize(
            static_cast<size_t>(std::min<uint64_t>(kWindowSize, input_end_ - input_pos_)));
        VARNELLE_RETURN_IF_ERROR(file_->ReadAt(input_pos_, input_));
        input_pos_ += input_.size();
        z_.next_in = reinterpret_cast<Bytef*>(input_.data());
        z_.avail_in = static_cast<uInt>(input_.size());
      }
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        ended = true;
        break;
      }
      if (rc == Z_BUF_ERROR && z_.avail_in == 0) continue;  // it wants more compressed bytes
      if (rc != Z_OK) {
        const std::string why = z_.msg ? z_.msg : "zlib error " + std::to_string(rc);
        return Damaged(SegmentName(index) + " is not valid zlib data (" + why + ")");
      }
    }
    given = out.size() - z_.avail_out;
    return Status::Ok();
  }

  z_stream z_{};
  bool stream_open_ = false;
  size_t current_ = kNone;  // the segment being decompressed
  uint64_t pos_ = 0;        // BIFF offset of the next byte it gives
  std::string input_;
  uint64_t input_pos_ = 0;
  uint64_t input_end_ = 0;
};

// BIF V1.0: one zlib stream of the whole BIFF.
class CompressedReader final : public InflatingReader {
 public:
  CompressedReader(std::unique_ptr<ReadableFile> file, std::string display_name,
                   uint64_t data_offset, uint64_t compressed, uint64_t size)
      : InflatingReader(std::move(file), std::move(display_name), size) {
    segments_.push_back({data_offset, compressed, 0, size, Status::Ok()});
  }

 private:
  Status DiscoverNext() override {
    return Damaged("it ends after its " + Number(size_) + " bytes");
  }
  std::string SegmentName(size_t) const override { return "its compressed data"; }
};

// The shortest zlib stream: its 2-byte header, an empty final block of 2 bytes, its 4-byte
// checksum.
constexpr uint32_t kMinZlibStreamSize = 8;

// BIFCV1.0: blocks of decompressed size, compressed size and zlib data, found one after the
// other as reading goes on.
class BlocksReader final : public InflatingReader {
 public:
  static constexpr uint64_t kFirstBlock = 12;

  BlocksReader(std::unique_ptr<ReadableFile> file, std::string display_name, uint64_t file_size,
               uint64_t size)
      : InflatingReader(std::move(file), std::move(display_name), size), file_size_(file_size) {}

 private:
  Status DiscoverNext() override {
    if (!discovery_error_.ok()) return discovery_error_;
    discovery_error_ = ReadBlockHeader();
    return discovery_error_;
  }

  Status ReadBlockHeader() {
    const uint64_t start = segments_.empty() ? 0 : segments_.back().start + segments_.back().length;
    const std::string block = SegmentName(segments_.size());
    if (next_header_ == file_size_) {
      return Damaged("its blocks end after " + Number(start) + " of the " + Number(size_) +
                     " bytes it declares");
    }
    if (!Fits(file_size_, next_header_, 8))
      return Damaged(block + " ends past the end of the file");
    char header[8];
    VARNELLE_RETURN_IF_ERROR(file_->ReadAt(next_header_, header));
    const std::string_view bytes(header, sizeof header);
    const uint32_t length = ReadU32(bytes, 0);
    const uint32_t compressed = ReadU32(bytes, 4);
    if (!Fits(file_size_, next_header_ + 8, compressed)) {
      return Damaged(block + " ends past the end of the file");
    }
    // Every block holds data: a file of empty or near-empty blocks would otherwise cost the
    // reader far more memory for its list of blocks than the file's own size.
    if (length == 0) return Damaged(block + " is empty");
    if (compressed < kMinZlibStreamSize) {
      return Damaged(block + " holds " + Number(compressed) +
                     " compressed bytes, too few for any zlib data");
    }
    if (length > compressed * kMaxZlibExpansion) {
      return Damaged(block + " declares " + Number(length) + " bytes, more than its " +
                     Number(compressed) + " compressed bytes can give");
    }
    if (length > size_ - start) {
      return Damaged(block + " goes past the " + Number(size_) + " bytes the archive declares");
    }
    segments_.push_back({next_header_ + 8, compressed, start, length, Status::Ok()});
    next_header_ += 8 + uint64_t{compressed};
    return Status::Ok();
  }

  std::string SegmentName(size_t index) const override { return "block " + Number(index + 1); }

  const uint64_t file_size_;
  uint64_t next_header_ = kFirstBlock;
  Status discovery_error_;
};

// The entries of the BIFF's file table.
Result<std::vector<ArchiveEntry>> ReadFileTable(BiffReader& reader, ArchiveKind kind) {
  if (reader.size() < kBiffHeaderSize) {
    return reader.Damaged("it is too short to hold an archive header");
  }
  std::string header(kBiffHeaderSize, '\0');
  VARNELLE_RETURN_IF_ERROR(reader.ReadAt(0, header));
  if (kind != ArchiveKind::kPlain && header.substr(0, kSignatureSize) != kPlainSignature) {
    return reader.Damaged("its decompressed contents do not begin with BIFFV1");
  }
  const uint32_t count = ReadU32(header, 8);
  const uint32_t table = ReadU32(header, 16);
  // Checked before anything is read or kept for it: a table's entries cost memory, and a
  // compressed archive's bytes cost time to reach.
  if (count > kMaxArchiveFiles) {
    return reader.Damaged("its file table claims " + Number(count) + " entries, but an archive " +
                          "holds at most " + Number(kMaxArchiveFiles) + " files");
  }
  if (!Fits(reader.size(), table, uint64_t{count} * kFileEntrySize)) {
    return reader.Damaged("its file table (" + Number(count) + " entries from offset " +
                          Number(table) + ") ends past the end of the archive");
  }
  std::vector<ArchiveEntry> entries;
  entries.reserve(count);
  std::string chunk;
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min<uint32_t>(count - done, kWindowSize / kFileEntrySize);
    chunk.resize(size_t{n} * kFileEntrySize);
    VARNELLE_RETURN_IF_ERROR(reader.ReadAt(table + uint64_t{done} * kFileEntrySize, chunk));
    for (uint32_t i = 0; i < n; ++i) {
      const size_t at = size_t{i} * kFileEntrySize;
      entries.push_back({ReadU32(chunk, at), ReadU32(chunk, at + 4), ReadU32(chunk, at + 8),
                         ReadU16(chunk, at + 12)});
    }
    done += n;
  }
  return entries;
}

}  // namespace

ArchiveFile::ArchiveFile(std::string display_name, ArchiveKind kind,
                         std::unique_ptr<BiffReader> reader, std::vector<ArchiveEntry> entries)
    : display_name_(std::move(display_name)),
      kind_(kind),
      reader_(std::move(reader)),
      entries_(std::move(entries)) {
  // Archives written by the game's tools keep every entry at its own index; others may not.
  bool in_place = entries_.size() <= kMaxArchiveFiles;
  for (size_t i = 0; in_place && i < entries_.size(); ++i) {
    in_place = ResourceIndexOf(entries_[i].locator) == i;
  }
  if (!in_place) {
    by_index_.assign(kMaxArchiveFiles, -1);
    for (size_t i = entries_.size(); i-- > 0;) {
      by_index_[ResourceIndexOf(entries_[i].locator)] = static_cast<int32_t>(i);
    }
  }
}

ArchiveFile::~ArchiveFile() = default;

const ArchiveEntry* ArchiveFile::Find(uint32_t resource_index) const {
  if (resource_index >= kMaxArchiveFiles) return nullptr;
  if (by_index_.empty()) {
    return resource_index < entries_.size() ? &entries_[resource_index] : nullptr;
  }
  const int32_t at = by_index_[resource_index];
  return at < 0 ? nullptr : &entries_[static_cast<size_t>(at)];
}

Status ArchiveFile::CheckRange(uint32_t resource_index, const ArchiveEntry* entry) const {
  if (!entry) {
    return Status::Error(display_name_ + " holds no resource " + Number(resource_index));
  }
  if (!Fits(reader_->size(), entry->offset, entry->size)) {
    return reader_->Damaged("resource " + Number(resource_index) + " (" + Number(entry->size) +
                            " bytes from offset " + Number(entry->offset) +
                            ") ends past the end of the archive");
  }
  return Status::Ok();
}

Result<std::string> ArchiveFile::ReadResource(uint32_t resource_index) {
  const ArchiveEntry* entry = Find(resource_index);
  VARNELLE_RETURN_IF_ERROR(CheckRange(resource_index, entry));
  if (entry->size > kMaxItemSize) {
    return reader_->Damaged("resource " + Number(resource_index) + " claims " +
                            Number(entry->size) + " bytes, more than the " + Number(kMaxItemSize) +
                            " any item may have");
  }
  std::string bytes;
  for (uint64_t done = 0; done < entry->size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kReadStep, entry->size - done));
    bytes.resize(static_cast<size_t>(done) + n);
    VARNELLE_RETURN_IF_ERROR(
        reader_->ReadAt(entry->offset + done, std::span<char>(bytes).subspan(done, n)));
    done += n;
  }
  return bytes;
}

std::vector<Result<std::string>> ArchiveFile::ReadResourceHeads(
    std::span<const uint32_t> resource_indexes, size_t head_size) {
  std::vector<Result<std::string>> heads(resource_indexes.size(), std::string());
  std::vector<size_t> order(resource_indexes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::vector<const ArchiveEntry*> entries(resource_indexes.size());
  for (size_t i = 0; i < resource_indexes.size(); ++i) entries[i] = Find(resource_indexes[i]);
  // In the order the resources lie in the archive, so that it is read front to back once.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const uint64_t at_a = entries[a] ? entries[a]->offset : 0;
    const uint64_t at_b = entries[b] ? entries[b]->offset : 0;
    return at_a < at_b;
  });
  for (size_t i : order) {
    Status in_range = CheckRange(resource_indexes[i], entries[i]);
    if (!in_range.ok()) {
      heads[i] = in_range;
      continue;
    }
    std::string head(std::min<size_t>(entries[i]->size, head_size), '\0');
    Status read = reader_->ReadAt(entries[i]->offset, head);
    heads[i] = read.ok() ? Result<std::string>(std::move(head)) : Result<std::string>(read);
  }
  return heads;
}

Result<std::unique_ptr<ArchiveFile>> OpenArchive(FileSystem& fs, const std::string& path) {
  VARNELLE_ASSIGN_OR_RETURN(std::unique_ptr<ReadableFile> file, fs.OpenForReading(path));
  VARNELLE_ASSIGN_OR_RETURN(const uint64_t file_size, file->Size());
  const std::string name = DisplayName(path);
  std::string signature(std::min<uint64_t>(file_size, kSignatureSize), '\0');
  VARNELLE_RETURN_IF_ERROR(file->ReadAt(0, signature));
  auto damaged = [&](const std::string& what) {
    return Status::Error(name + " is damaged: " + what);
  };

  ArchiveKind kind;
  std::unique_ptr<BiffReader> reader;
  if (signature == kPlainSignature) {
    kind = ArchiveKind::kPlain;
    reader = std::make_unique<PlainReader>(std::move(file), name, file_size);
  } else if (signature == kCompressedSignature) {
    // Name length, name, uncompressed length, compressed length, zlib data.
    kind = ArchiveKind::kCompressed;
    if (file_size < 12) return damaged("it is too short to hold its header");
    std::string head(4, '\0');
    VARNELLE_RETURN_IF_ERROR(file->ReadAt(8, head));
    const uint64_t lengths = 12 + uint64_t{ReadU32(head, 0)};
    if (!Fits(file_size, lengths, 8)) return damaged("its header ends past the end of the file");
    head.resize(8);
    VARNELLE_RETURN_IF_ERROR(file->ReadAt(lengths, head));
    const uint32_t size = ReadU32(head, 0);
    const uint32_t compressed = ReadU32(head, 4);
    const uint64_t data = lengths + 8;
    if (!Fits(file_size, data, compressed)) {
      return damaged("its compressed data (" + Number(compressed) + " bytes from offset " +
                     Number(data) + ") ends past the end of the file");
    }
    if (size > compressed * kMaxZlibExpansion) {
      return damaged("it declares " + Number(size) + " bytes, more than its " + Number(compressed) +
                     " compressed bytes can give");
    }
    reader = std::make_unique<CompressedReader>(std::move(file), name, data, compressed, size);
  } else if (signature == kBlocksSignature) {
    // Uncompressed size, then the blocks.
    kind = ArchiveKind::kBlocks;
    if (file_size < BlocksReader::kFirstBlock) return damaged("it is too short to hold its header");
    std::string head(4, '\0');
    VARNELLE_RETURN_IF_ERROR(file->ReadAt(8, head));
    const uint32_t size = ReadU32(head, 0);
    const uint64_t compressed = file_size - BlocksReader::kFirstBlock;
    if (size > compressed * kMaxZlibExpansion) {
      return damaged("it declares " + Number(size) + " bytes, more than its " + Number(compressed) +
                     " compressed bytes can give");
    }
    reader = std::make_unique<BlocksReader>(std::move(file), name, file_size, size);
  } else {
    return Status::Error(name +
                         " is not a game archive (no BIFFV1, BIF V1.0 or BIFCV1.0 signature)");
  }
  VARNELLE_ASSIGN_OR_RETURN(std::vector<ArchiveEntry> entries, ReadFileTable(*reader, kind));
  return std::make_unique<ArchiveFile>(name, kind, std::move(reader), std::move(entries));
}

}  // namespace varnelle
