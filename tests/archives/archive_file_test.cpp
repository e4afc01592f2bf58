#include "archives/archive_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "archives/resource_key.h"
#include "platform/bytes.h"
#include "support/archive_fixtures.h"
#include "support/memory_fs.h"

namespace varnelle {
namespace {

using testing::AssembleBlockBif;
using testing::BifBlock;
using testing::BiffResource;
using testing::CompressBlocks;
using testing::MakeBiff;
using testing::MakeBlockBif;
using testing::MakeCompressedBif;
using testing::MemoryFileSystem;
using testing::Zlib;

// Bytes that zlib cannot shrink much, so that compressed archives span many reads.
std::string Noise(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1103515245 + 12345;
    c = static_cast<char>(seed >> 16);
  }
  return out;
}

Result<std::unique_ptr<ArchiveFile>> Open(const std::string& bytes,
                                          const std::string& name = "ITEMS.BIF") {
  MemoryFileSystem fs;
  fs.files["data/" + name] = bytes;
  return OpenArchive(fs, "data/" + name);
}

// The first error met opening the archive and reading each of its resources, or "".
std::string FirstError(const std::string& bytes) {
  auto archive = Open(bytes);
  if (!archive) return archive.message();
  for (const ArchiveEntry& entry : (*archive)->entries()) {
    auto read = (*archive)->ReadResource(ResourceIndexOf(entry.locator));
    if (!read) return read.message();
  }
  return "";
}

struct Kind {
  const char* name;
  ArchiveKind kind;
  std::function<std::string(const std::string&)> make;
};

const Kind kKinds[] = {
    {"BIFFV1", ArchiveKind::kPlain, [](const std::string& biff) { return biff; }},
    {"BIF V1.0", ArchiveKind::kCompressed,
     [](const std::string& biff) { return MakeCompressedBif(biff); }},
    {"BIFC, 8 KiB blocks", ArchiveKind::kBlocks,
     [](const std::string& biff) { return MakeBlockBif(biff); }},
    {"BIFC, 97-byte blocks", ArchiveKind::kBlocks,
     [](const std::string& biff) { return MakeBlockBif(biff, 97); }},
};

TEST(ArchiveFile, EachKindReadsEveryResourceInAnyOrder) {
  // Small items, an empty resource, and one larger than the reading window.
  const std::vector<BiffResource> resources = {
      {MakeLocator(0, 0), "ITM V1  first"},
      {MakeLocator(0, 1), ""},
      {MakeLocator(0, 2), Noise(70'000, 7), 0x03EE},
      {MakeLocator(0, 3), "ITM V1  \x05\0\0\0\x06\0\0\0 last"},
  };
  const std::string biff = MakeBiff(resources, 2);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto archive = Open(kind.make(biff));
    ASSERT_TRUE(archive.ok()) << archive.message();
    EXPECT_EQ((*archive)->kind(), kind.kind);
    ASSERT_EQ((*archive)->entries().size(), resources.size());
    EXPECT_EQ((*archive)->entries()[2].type, 0x03EE);
    // Backward, so that compressed archives must start again.
    for (uint32_t k = resources.size(); k-- > 0;) {
      auto bytes = (*archive)->ReadResource(k);
      ASSERT_TRUE(bytes.ok()) << bytes.message();
      EXPECT_TRUE(*bytes == resources[k].bytes) << "resource " << k;
    }
    const uint32_t wanted[] = {3, 0, 99, 2, 1};
    auto heads = (*archive)->ReadResourceHeads(wanted, 16);
    ASSERT_EQ(heads.size(), 5u);
    EXPECT_EQ(*heads[0], resources[3].bytes.substr(0, 16));
    EXPECT_EQ(*heads[1], resources[0].bytes);  // shorter than the head asked for
    EXPECT_EQ(heads[2].message(), "ITEMS.BIF holds no resource 99");
    EXPECT_EQ(*heads[3], resources[2].bytes.substr(0, 16));
    EXPECT_EQ(*heads[4], "");
  }
}

TEST(ArchiveFile, FindsResourcesByTheIndexBitsOfTheirLocatorNotTheirPlace) {
  const std::vector<BiffResource> resources = {
      {MakeLocator(0, 5), "five"},
      {MakeLocator(7, 2) | 0x8000, "two"},  // archive and tileset bits set by the writing tool
      {MakeLocator(0, 9), "nine"},
      {MakeLocator(0, 2), "second two"},  // the first entry of an index counts
  };
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto archive = Open(kind.make(MakeBiff(resources)));
    ASSERT_TRUE(archive.ok()) << archive.message();
    EXPECT_EQ(*(*archive)->ReadResource(5), "five");
    EXPECT_EQ(*(*archive)->ReadResource(2), "two");
    EXPECT_EQ(*(*archive)->ReadResource(9), "nine");
    for (uint32_t missing : {0u, 1u, 3u, 0x3FFFu, 0x4005u}) {
      EXPECT_EQ((*archive)->Find(missing), nullptr) << missing;
      EXPECT_EQ((*archive)->ReadResource(missing).message(),
                "ITEMS.BIF holds no resource " + std::to_string(missing));
    }
  }
}

TEST(ArchiveFile, RefusesWhatIsNoArchive) {
  for (const std::string& bytes : {std::string(), std::string("BIFF"), std::string("TLK V1  "),
                                   std::string("BIFFV1.0") + std::string(40, '\0')}) {
    EXPECT_EQ(FirstError(bytes),
              "ITEMS.BIF is not a game archive (no BIFFV1, BIF V1.0 or BIFCV1.0 signature)");
  }
}

TEST(ArchiveFile, PlainArchiveWithLyingTableOrResourcesSaysWhereItIsDamaged) {
  const std::string good =
      MakeBiff({{MakeLocator(0, 0), "ITM V1  abc"}, {MakeLocator(0, 1), std::string(300, 'x')}});
  // The header is 20 bytes, then entries of 16: locator, offset, size, type.
  auto with = [&](size_t at, uint32_t value) {
    std::string bytes = good;
    PutU32(bytes, at, value);
    return bytes;
  };
  const std::pair<std::string, std::string> cases[] = {
      {good.substr(0, 19), "ITEMS.BIF is damaged: it is too short to hold an archive header"},
      {with(8, 1000),
       "ITEMS.BIF is damaged: its file table (1000 entries from offset 20) ends past the end of "
       "the archive"},
      {with(16, 0xFFFFFFF0),
       "ITEMS.BIF is damaged: its file table (2 entries from offset 4294967280) ends past the "
       "end of the archive"},
      {good.substr(0, good.size() - 1),
       "ITEMS.BIF is damaged: resource 1 (300 bytes from offset 63) ends past the end of the "
       "archive"},
      {with(40, 0xFFFFFF00),
       "ITEMS.BIF is damaged: resource 1 (300 bytes from offset 4294967040) ends past the end "
       "of the archive"},
      {with(44, 0x7FFFFFFF),
       "ITEMS.BIF is damaged: resource 1 (2147483647 bytes from offset 63) ends past the end of "
       "the archive"},
  };
  for (const auto& [bytes, message] : cases) EXPECT_EQ(FirstError(bytes), message);

  // One damaged resource leaves the others readable.
  auto archive = Open(good.substr(0, good.size() - 1));
  ASSERT_TRUE(archive.ok());
  const uint32_t both[] = {0, 1};
  auto heads = (*archive)->ReadResourceHeads(both, 16);
  EXPECT_EQ(*heads[0], "ITM V1  abc");
  EXPECT_FALSE(heads[1].ok());
}

TEST(ArchiveFile, CompressedArchiveWithLyingSizesSaysWhereItIsDamaged) {
  const std::string biff = MakeBiff({{MakeLocator(0, 0), Noise(3000, 1)}});
  const std::string data = Zlib(biff);
  // Signature, name length, name, uncompressed length, compressed length, data.
  auto bif = [&](std::string name, uint64_t size, const std::string& zlib, size_t extra = 0) {
    std::string out = "BIF V1.0";
    AppendU32(out, static_cast<uint32_t>(name.size()));
    out += name;
    AppendU32(out, static_cast<uint32_t>(size));
    AppendU32(out, static_cast<uint32_t>(zlib.size() + extra));
    return out + zlib;
  };
  std::string broken = data;
  for (size_t i = 10; i < 40; ++i) broken[i] = '\xFF';
  // A resource the archive says it holds past the end of what the stream gives.
  std::string lying_biff = biff;
  PutU32(lying_biff, 28, 4000);
  const std::pair<std::string, std::string> cases[] = {
      {"BIF V1.0\x05", "ITEMS.BIF is damaged: it is too short to hold its header"},
      {bif("ITEMS.BIF", biff.size(), data).substr(0, 24),
       "ITEMS.BIF is damaged: its header ends past the end of the file"},
      {"BIF V1.0\xF0\xFF\xFF\xFF" + std::string(30, '\0'),
       "ITEMS.BIF is damaged: its header ends past the end of the file"},
      {bif("", biff.size(), data, 1), "ITEMS.BIF is damaged: its compressed data (" +
                                          std::to_string(data.size() + 1) +
                                          " bytes from offset 20) ends past the end of the file"},
      {bif("", biff.size(), data).substr(0, 20 + data.size() / 2),
       "ITEMS.BIF is damaged: its compressed data (" + std::to_string(data.size()) +
           " bytes from offset 20) ends past the end of the file"},
      {bif("", 4096 * 1032 + 1, std::string(4096, '\0')),
       "ITEMS.BIF is damaged: it declares 4227073 bytes, more than its 4096 compressed bytes "
       "can give"},
      {bif("", 0xFFFFFFFF, data),
       "ITEMS.BIF is damaged: it declares 4294967295 bytes, more than its " +
           std::to_string(data.size()) + " compressed bytes can give"},
      {bif("", biff.size() + 1000, Zlib(lying_biff)),
       "ITEMS.BIF is damaged: its compressed data gives only " + std::to_string(biff.size()) +
           " of the " + std::to_string(biff.size() + 1000) + " bytes it declares"},
      {bif("", biff.size(), broken),
       "ITEMS.BIF is damaged: its compressed data is not valid zlib data ("},
      {bif("", 30, Zlib("BIFFV1  ")),
       "ITEMS.BIF is damaged: its compressed data gives only 8 of the 30 bytes it declares"},
      {MakeCompressedBif("TLK V1  " + biff.substr(8)),
       "ITEMS.BIF is damaged: its decompressed contents do not begin with BIFFV1"},
      {bif("", biff.size(), data.substr(0, data.size() - 2), 0),
       "ITEMS.BIF is damaged: its compressed data is not valid zlib data (it is cut short)"},
  };
  for (const auto& [bytes, message] : cases) {
    const std::string error = FirstError(bytes);
    EXPECT_EQ(error.substr(0, message.size()), message) << error;
  }
}

TEST(ArchiveFile, BlockArchiveWithLyingBlocksNamesTheBlock) {
  const std::string biff = MakeBiff({{MakeLocator(0, 0), Noise(500, 2)}});
  const uint32_t size = static_cast<uint32_t>(biff.size());
  const std::vector<BifBlock> good = CompressBlocks(biff, 200);
  ASSERT_EQ(good.size(), 3u);
  auto blocks = [&](const std::function<void(std::vector<BifBlock>&)>& change) {
    std::vector<BifBlock> changed = good;
    change(changed);
    return AssembleBlockBif(size, changed);
  };
  const std::string whole = AssembleBlockBif(size, good);
  const std::pair<std::string, std::string> cases[] = {
      {"BIFCV1.0\x10", "ITEMS.BIF is damaged: it is too short to hold its header"},
      {AssembleBlockBif(9289, {{0, "\x78"}}),
       "ITEMS.BIF is damaged: it declares 9289 bytes, more than its 9 compressed bytes can give"},
      {whole.substr(0, whole.size() - good[2].data.size() - 3),
       "ITEMS.BIF is damaged: block 3 ends past the end of the file"},
      {whole.substr(0, whole.size() - 1),
       "ITEMS.BIF is damaged: block 3 ends past the end of the file"},
      {blocks([](auto& b) { b.pop_back(); }),
       "ITEMS.BIF is damaged: its blocks end after 400 of the " + std::to_string(size) +
           " bytes it declares"},
      {blocks([](auto& b) { b[1].size = static_cast<uint32_t>(b[1].data.size() * 1032 + 1); }),
       "ITEMS.BIF is damaged: block 2 declares " + std::to_string(good[1].data.size() * 1032 + 1) +
           " bytes, more than its " + std::to_string(good[1].data.size()) +
           " compressed bytes can give"},
      {blocks([](auto& b) { b[2].size = 300; }), "ITEMS.BIF is damaged: block 3 goes past the " +
                                                     std::to_string(size) +
                                                     " bytes the archive declares"},
      {blocks([](auto& b) {
         b[0].size = 250;  // 50 more than its data gives
         b[1].size = 150;
       }),
       "ITEMS.BIF is damaged: block 1 gives only 200 of the 250 bytes it declares"},
      {blocks([](auto& b) { b[1].data.replace(4, 20, std::string(20, '\xFF')); }),
       "ITEMS.BIF is damaged: block 2 is not valid zlib data ("},
      {blocks([](auto& b) {
         b.insert(b.begin() + 1, BifBlock{0, ""});
       }),
       "ITEMS.BIF is damaged: block 2 is empty"},
      {blocks([](auto& b) {
         b.insert(b.begin() + 1, BifBlock{1, "\x78\x9C"});
       }),
       "ITEMS.BIF is damaged: block 2 holds 2 compressed bytes, too few for any zlib data"},
  };
  for (const auto& [bytes, message] : cases) {
    const std::string error = FirstError(bytes);
    EXPECT_EQ(error.substr(0, message.size()), message) << error;
  }

  // A damaged block spoils only the resources that lie in it.
  const std::string spoiled = AssembleBlockBif(
      size, {good[0], good[1], {good[2].size, std::string(good[2].data.size(), '\xFF')}});
  auto archive = Open(spoiled);
  ASSERT_TRUE(archive.ok()) << archive.message();
  EXPECT_FALSE((*archive)->ReadResource(0).ok());
  const uint32_t first[] = {0};
  EXPECT_EQ(*(*archive)->ReadResourceHeads(first, 16)[0], Noise(500, 2).substr(0, 16));
}

// A table or a resource that claims more than an archive can hold is damage, found before it
// costs memory: 16,384 files (what a locator can address), kMaxItemSize bytes for a resource.
TEST(ArchiveFile, ClaimsBeyondWhatAnArchiveHoldsAreDamage) {
  // A table of 16,385 entries, every one of them there, in each kind of archive.
  std::vector<BiffResource> many(kMaxArchiveFiles + 1);
  for (uint32_t i = 0; i < many.size(); ++i) many[i] = {MakeLocator(0, i), "ITM V1  "};
  const std::string too_many = MakeBiff(many);
  // A resource one byte larger than an item may be, its bytes all there (zeros compress well).
  const std::string too_large = MakeBiff(
      {{MakeLocator(0, 0), "ITM V1  "}, {MakeLocator(0, 1), std::string(kMaxItemSize + 1, '\0')}});
  const std::string largest = MakeBiff(
      {{MakeLocator(0, 0), "ITM V1  "}, {MakeLocator(0, 1), std::string(kMaxItemSize, 'x')}});
  const std::string table_message =
      "ITEMS.BIF is damaged: its file table claims 16385 entries, "
      "but an archive holds at most 16384 files";
  const std::string size_message =
      "ITEMS.BIF is damaged: resource 1 claims 16777217 bytes, more "
      "than the 16777216 any item may have";
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(FirstError(kind.make(too_many)), table_message);
    // 16 MiB in blocks of 97 bytes would only make the test slow.
    if (std::string_view(kind.name).find("97") != std::string_view::npos) continue;
    auto archive = Open(kind.make(too_large));
    ASSERT_TRUE(archive.ok()) << archive.message();
    // The other resources and the head of the large one still read: only reading it whole is
    // refused.
    EXPECT_EQ((*archive)->ReadResource(0).value(), "ITM V1  ");
    const uint32_t second[] = {1};
    EXPECT_EQ((*archive)->ReadResourceHeads(second, 16)[0].value(), std::string(16, '\0'));
    EXPECT_EQ((*archive)->ReadResource(1).message(), size_message);
    // An item of exactly the limit reads whole.
    auto at_limit = Open(kind.make(largest));
    ASSERT_TRUE(at_limit.ok()) << at_limit.message();
    EXPECT_EQ((*at_limit)->ReadResource(1).value().size(), kMaxItemSize);
  }
}

TEST(ArchiveFile, DecompressionStopsAtTheDeclaredSizeAndRefusesTheRest) {
  // Streams that would give 16 MiB after the archive: decompression stops at the size declared
  // and finds the stream going on.
  const std::string biff = MakeBiff({{MakeLocator(0, 0), "ITM V1  bomb"}});
  const std::string data = Zlib(biff + std::string(16 << 20, '\0'));
  std::string compressed = "BIF V1.0";
  AppendU32(compressed, 0);
  AppendU32(compressed, static_cast<uint32_t>(biff.size()));
  AppendU32(compressed, static_cast<uint32_t>(data.size()));
  EXPECT_EQ(FirstError(compressed + data),
            "ITEMS.BIF is damaged: its compressed data holds more than the " +
                std::to_string(biff.size()) + " bytes it declares");
  BifBlock block{static_cast<uint32_t>(biff.size()), data};
  EXPECT_EQ(FirstError(AssembleBlockBif(block.size, {block})),
            "ITEMS.BIF is damaged: block 1 holds more than the " + std::to_string(biff.size()) +
                " bytes it declares");
}

}  // namespace
}  // namespace varnelle
