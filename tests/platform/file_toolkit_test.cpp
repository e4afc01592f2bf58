#include "platform/file_toolkit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "support/fault_fs.h"
#include "support/fifo.h"
#include "support/fixtures.h"
#include "support/forwarding_fs.h"
#include "support/memory_fs.h"
#include "support/power_cut_fs.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace varnelle {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace stdfs = std::filesystem;

TEST(FileToolkitTest, FindsEachComponentWhateverItsCaseOnDisk) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "BGame/OVERRIDE");
  WriteFile(dir / "BGame/dialog.TLK", "x");
  WriteFile(dir / "BGame/OVERRIDE/Ruby.ITM", "x");
  FileSystem& fs = RealFileSystem();
  const std::string root = dir.path().string();
  struct Case {
    std::string given, expected;
  } cases[] = {
      {root + "/bgame/Dialog.tlk", root + "/BGame/dialog.TLK"},
      {root + "/BGame/override/RUBY.itm", root + "/BGame/OVERRIDE/Ruby.ITM"},
      // Missing parts are kept as given, below the last part that exists.
      {root + "/bgame/override/New.itm", root + "/BGame/OVERRIDE/New.itm"},
      {root + "/bgame/Missing/Dialog.tlk", root + "/BGame/Missing/Dialog.tlk"},
      {root + "/BGame/", root + "/BGame/"},
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    // Windows finds every name whatever its case: the path stays as given.
    EXPECT_EQ(MatchCaseOnDisk(fs, c.given), c.given);
#else
    EXPECT_EQ(MatchCaseOnDisk(fs, c.given), c.expected) << c.given;
#endif
  }
}

#ifndef _WIN32  // Windows holds no two names that differ only in letter case
TEST(FileToolkitTest, PrefersAnExactMatch) {
  TempFolder dir;
  WriteFile(dir / "Dialog.tlk", "a");
  WriteFile(dir / "dialog.tlk", "b");
  EXPECT_EQ(GameFile(RealFileSystem(), dir.prefix(), "dialog.tlk"), dir.prefix() + "dialog.tlk");
  EXPECT_EQ(GameFile(RealFileSystem(), dir.prefix(), "Dialog.tlk"), dir.prefix() + "Dialog.tlk");
}

// Without the spelling asked for, one of the others is taken, and always the same one, whatever
// order the folder lists its entries in: the first in byte order.
TEST(FileToolkitTest, OfOtherSpellingsTakesTheFirstInByteOrderWhateverTheListing) {
  TempFolder dir;
  WriteFile(dir / "dialog.TLK", "a");
  WriteFile(dir / "Dialog.tlk", "b");
  WriteFile(dir / "other.tlk", "c");
  for (const bool reversed : {false, true}) {
    testing::ForwardingFs fs;
    fs.list_folder = [&](const std::string& path) {
      auto entries = RealFileSystem().ListFolder(path);
      if (entries) {
        std::sort(entries->begin(), entries->end(), [&](const FolderEntry& a, const FolderEntry& b) {
          return reversed ? a.name > b.name : a.name < b.name;
        });
      }
      return entries;
    };
    EXPECT_EQ(GameFile(fs, dir.prefix(), "DIALOG.TLK"), dir.prefix() + "Dialog.tlk") << reversed;
  }
}
#endif

TEST(FileToolkitTest, GameFileJoinsWithoutASeparator) {
  // A game folder stored without its final separator runs into the file's name.
  TempFolder dir;
  EXPECT_EQ(GameFile(RealFileSystem(), dir.path().string() + "/Games", "Dialog.tlk"),
            dir.path().string() + "/GamesDialog.tlk");
}

#ifndef _WIN32  // Not on Windows: POSIX permission bits, umask, links made with symlink(2)
mode_t ModeOf(const stdfs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// What export and import rely on when they put a package or an item in place.
TEST(ReplaceFileWhole, ReplacesOnlyWhatTheNameLeadsToAndKeepsHowTheUserSetItUp) {
  struct Case {
    const char* what;
    std::function<void(const TempFolder& dir)> arrange;
    std::function<void(const TempFolder& dir)> check;
  } cases[] = {
      {"a shared file keeps its group write",
       [](const TempFolder& d) {
         WriteFile(d / "RUBY.KPX", "old");
         ::chmod((d / "RUBY.KPX").c_str(), 0664);
       },
       [](const TempFolder& d) { EXPECT_EQ(ModeOf(d / "RUBY.KPX"), 0664u); }},
      {"a new file gets the permissions the user's umask gives",
       [](const TempFolder&) { ::umask(002); },
       [](const TempFolder& d) {
         ::umask(022);
         EXPECT_EQ(ModeOf(d / "RUBY.KPX"), 0664u);
       }},
      {"a link stays a link to the file it leads to, which is replaced",
       [](const TempFolder& d) {
         stdfs::create_directory(d / "real");
         WriteFile(d / "real/RUBY.KPX", "old");
         stdfs::create_symlink(d / "real/RUBY.KPX", d / "RUBY.KPX");
       },
       [](const TempFolder& d) {
         EXPECT_TRUE(stdfs::is_symlink(d / "RUBY.KPX"));
         EXPECT_EQ(ReadFile(d / "real/RUBY.KPX"), "new");
         EXPECT_FALSE(stdfs::exists(d / "real/RUBY.KPX.tmp"));
       }},
      {"a link planted under the temporary name is not written through",
       [](const TempFolder& d) {
         WriteFile(d / "precious", "keep me");
         stdfs::create_symlink(d / "precious", d / "RUBY.KPX.tmp");
       },
       [](const TempFolder& d) {
         EXPECT_EQ(ReadFile(d / "precious"), "keep me");
         EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(d / "RUBY.KPX.tmp")));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    c.arrange(dir);
    Status st = ReplaceFileWhole(RealFileSystem(), (dir / "RUBY.KPX").string(),
                                 [](WritableFile& out) { return out.Append("new"); });
    ASSERT_TRUE(st.ok()) << st.message();
    EXPECT_EQ(ReadFile(dir / "RUBY.KPX"), "new");
    c.check(dir);
  }
}

#endif  // _WIN32

// A file that gives its bytes as a pipe does: a size of 0 until it is read, and a few bytes at
// a time.
class PipeLikeFile final : public ReadableFile {
 public:
  explicit PipeLikeFile(std::string bytes) : bytes_(std::move(bytes)) {}
  Status ReadAt(uint64_t, std::span<char>) override {
    return Status::Error("Could not read a pipe: Illegal seek");
  }
  Result<size_t> ReadNext(std::span<char> out) override {
    const size_t n = std::min({out.size(), bytes_.size() - next_, size_t{7}});
    std::copy_n(bytes_.data() + next_, n, out.data());
    next_ += n;
    return n;
  }
  Result<uint64_t> Size() override { return uint64_t{0}; }

 private:
  std::string bytes_;
  size_t next_ = 0;
};

class PipeLikeFs final : public testing::ForwardingFs {
 public:
  explicit PipeLikeFs(std::string bytes) : bytes_(std::move(bytes)) {}
  Result<std::unique_ptr<ReadableFile>> OpenForReading(const std::string&) override {
    return std::unique_ptr<ReadableFile>(new PipeLikeFile(bytes_));
  }

 private:
  std::string bytes_;
};

// A whole file is what it gives up to its end, not the size it claimed when it was opened.
TEST(ReadWholeFile, ReadsAStreamToItsEndWithinTheLimit) {
  const std::string text = "Read to the end, seven bytes at a time.";
  PipeLikeFs pipe(text);
  EXPECT_EQ(ReadWholeFile(pipe, "in").value(), text);
  EXPECT_EQ(ReadWholeFile(pipe, "in", text.size(), "a text").value(), text);
  auto over = ReadWholeFile(pipe, "in", text.size() - 1, "a text");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.message(),
            "in is too large for a text (more than " + std::to_string(text.size() - 1) + " bytes)");
  PipeLikeFs empty("");
  EXPECT_EQ(ReadWholeFile(empty, "in").value(), "");
}

// Every file system behind the seam reads a file in order to its end, whatever ReadAt did.
TEST(ReadWholeFile, EveryFileSystemReadsInOrder) {
  TempFolder dir;
  const std::string path = (dir / "RUBY.ITM").string();
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>('a' + i % 26);
  WriteFile(dir / "RUBY.ITM", bytes);
  testing::MemoryFileSystem memory;
  memory.files[path] = bytes;
  testing::PowerCutFileSystem power_cut;
  power_cut.MakeFolderDurably(dir.path().string());
  power_cut.PutDurably(path, bytes);
  testing::FaultFileSystem fault;
  struct Case {
    const char* name;
    FileSystem& fs;
  } cases[] = {
      {"real", RealFileSystem()}, {"memory", memory}, {"power cut", power_cut}, {"failing", fault}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadWholeFile(c.fs, path).value(), bytes);
    auto file = c.fs.OpenForReading(path);
    ASSERT_TRUE(file.ok()) << file.message();
    std::string piece(5, '\0');
    ASSERT_TRUE((*file)->ReadAt(100, piece).ok());
    auto n = (*file)->ReadNext(piece);
    ASSERT_TRUE(n.ok()) << n.message();
    EXPECT_EQ(piece.substr(0, *n), bytes.substr(0, *n));
    EXPECT_EQ(ReadWholeFile(c.fs, path, 69999, "an item").message(),
              "RUBY.ITM is too large for an item (70000 bytes)");
  }
}

#ifndef _WIN32
// A real pipe: the system gives its size as 0.
TEST(ReadWholeFile, ReadsARealPipe) {
  TempFolder dir;
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string text(100000, 'x');
  text += "the end";
  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    for (size_t done = 0; fd >= 0 && done < text.size();) {
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (fd >= 0) close(fd);
  });
  auto read = ReadWholeFile(RealFileSystem(), fifo);
  writer.join();
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(*read, text);
}

// Opening a pipe (a FIFO where a game file should be) never waits: one that nothing writes into
// is refused, with its name, in well under a second; one whose writer has its end open and
// writes late is read to its end, as any pipe; none is opened to be changed, and none is waited
// on to be locked.
TEST(PosixFileSystemTest, APipeIsOpenedWithoutWaiting) {
  TempFolder dir;
  FileSystem& fs = RealFileSystem();
  // The late writer opens its end at once (once there is a reader) and writes only after the
  // wait for a writer is over; it is read meanwhile.
  const std::string late = (dir / "late").string();
  ASSERT_EQ(mkfifo(late.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = open(late.c_str(), O_WRONLY);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    if (fd >= 0 && write(fd, "late text", 9) != 9) ADD_FAILURE() << "the writer could not write";
    if (fd >= 0) close(fd);
  });
  auto late_read = std::async(std::launch::async, [&] { return ReadWholeFile(fs, late); });

  const std::string lonely = (dir / "chitin.key").string();
  testing::PipeNobodyWritesInto nobody(lonely);
  ASSERT_TRUE(nobody.made());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fs.OpenForReading(lonely).message(),
            "chitin.key is a pipe (FIFO), not a file, and no program writes into it");
  EXPECT_EQ(fs.OpenForUpdate(lonely).message(), "chitin.key is a pipe (FIFO), not a file");
  auto lock = fs.Lock(lonely, std::chrono::milliseconds(0));
  EXPECT_TRUE(lock.ok() && *lock) << lock.message();
  EXPECT_FALSE(fs.IsPlainFile(lonely));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

  writer.join();
  auto read = late_read.get();
  EXPECT_EQ(read.ok() ? *read : read.message(), "late text");

  WriteFile(dir / "plain", "x");
  EXPECT_TRUE(fs.IsPlainFile((dir / "plain").string()));
  EXPECT_FALSE(fs.IsPlainFile(dir.path().string()));
  EXPECT_FALSE(fs.IsPlainFile("/dev/null"));
}
#endif

TEST(ReplaceFileWhole, AReadOnlyFileIsLeftAlone) {
  TempFolder dir;
  WriteFile(dir / "RUBY.KPX", "old");
  ASSERT_TRUE(testing::SetReadOnly(dir / "RUBY.KPX", true));
  Status st = ReplaceFileWhole(RealFileSystem(), (dir / "RUBY.KPX").string(),
                               [](WritableFile& out) { return out.Append("new"); });
  EXPECT_EQ(st.message(), "RUBY.KPX is read-only");
  EXPECT_EQ(ReadFile(dir / "RUBY.KPX"), "old");
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.path()), {}), 1);
}

// A file's stamp stays while nothing is done to it and changes with what another program does:
// bytes appended, or another file put in its place under the name, even one of the same size
// and time.
TEST(FileStampTest, TellsAFileAppendedToOrReplacedFromTheFileAsItWas) {
  TempFolder folder;
  const auto path = folder / "Dialog.tlk";
  WriteFile(path, "0123456789");
  FileSystem& fs = RealFileSystem();
  auto first = fs.Stamp(path.string());
  ASSERT_TRUE(first.ok()) << first.message();
  EXPECT_EQ(first->size, 10u);
  auto again = fs.Stamp(path.string());
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_EQ(*again, *first);

  WriteFile(folder / "other.tlk", "abcdefghij");
  std::filesystem::last_write_time(folder / "other.tlk", std::filesystem::last_write_time(path));
  std::filesystem::rename(folder / "other.tlk", path);
  auto replaced = fs.Stamp(path.string());
  ASSERT_TRUE(replaced.ok()) << replaced.message();
  EXPECT_EQ(replaced->size, 10u);
  EXPECT_NE(*replaced, *first);

  WriteFile(path, ReadFile(path) + "k");
  auto appended = fs.Stamp(path.string());
  ASSERT_TRUE(appended.ok()) << appended.message();
  EXPECT_EQ(appended->size, 11u);
  EXPECT_NE(*appended, *replaced);

  EXPECT_FALSE(fs.Stamp((folder / "gone.tlk").string()).ok());
}

// Many files flushed at once: each real file system flushes every one (the power-cut disk then
// keeps their bytes) and names the one it could not open, whichever of them it is.
TEST(SyncFilesTest, FlushesEveryFileAndNamesTheOneThatCannotBe) {
  TempFolder folder;
  std::vector<std::string> paths;
  for (int i = 0; i < 20; ++i) {
    paths.push_back((folder / ("f" + std::to_string(i))).string());
    WriteFile(paths.back(), "bytes " + std::to_string(i));
  }
  EXPECT_TRUE(RealFileSystem().SyncFiles(paths).ok());
  paths.insert(paths.begin() + 13, (folder / "gone.txt").string());
  const Status missing = RealFileSystem().SyncFiles(paths);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("gone.txt"), std::string::npos) << missing.message();

  testing::PowerCutFileSystem disk;
  disk.MakeFolderDurably("mod");
  for (const char* name : {"mod/a", "mod/b"}) {
    auto file = disk.CreateNew(name);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE((*file)->Append(name).ok());
    ASSERT_TRUE((*file)->Close().ok());
  }
  ASSERT_TRUE(disk.SyncFiles({"mod/a", "mod/b"}).ok());
  ASSERT_TRUE(disk.SyncFolder("mod").ok());
  disk.DropUnflushed();
  EXPECT_EQ(disk.Read("mod/a"), "mod/a");
  EXPECT_EQ(disk.Read("mod/b"), "mod/b");
}

}  // namespace
}  // namespace varnelle

