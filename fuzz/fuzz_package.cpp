// Fuzzes the package reader and the whole import: any bytes saved as a .KPX must be either
// installed whole or refused with a message, never crash, read out of bounds or leave a
// temporary file in the game folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "packages/package_file.h"
#include "packages/package_import.h"
#include "platform/file_system.h"

namespace {

// One scratch folder per run: the package goes in its own folder, the game folder beside it.
struct Scratch {
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnelle-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    std::filesystem::create_directories(root / "packages");
    std::filesystem::create_directories(root / "game");
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  varnelle::FileSystem& fs = varnelle::RealFileSystem();
  const std::string package = (scratch.root / "packages" / "FUZZ.KPX").string();
  {
    auto out = fs.Create(package);
    if (!out) std::abort();
    if (!(*out)->Append(std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
    if (!(*out)->Close()) std::abort();
  }

  auto read = varnelle::ReadPackage(fs, package);
  if (read) {
    // Every range the reader accepted lies inside the file.
    if (read->item.size() > size) std::abort();
    for (const std::string& text : read->texts) {
      if (text.size() > size) std::abort();
    }
  } else if (read.message().empty()) {
    std::abort();
  }

  const std::string game = (scratch.root / "game").string() + "/";
  auto imported = varnelle::ImportPackage(fs, package, game);
  if (imported.ok() != read.ok()) std::abort();
  if (imported) {
    if (imported->texts != read->texts) std::abort();
    auto installed = varnelle::ReadWholeFile(fs, imported->TargetFile);
    if (!installed || *installed != read->item) std::abort();
  } else if (imported.message().empty()) {
    std::abort();
  }
  if (fs.Exists(varnelle::TemporaryNameFor(game + "Override/FUZZ.itm"))) std::abort();
  return 0;
}
