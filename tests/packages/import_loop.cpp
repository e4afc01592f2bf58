// Imports one of two packages over and over, in turn, until killed; the kill test stops it at
// random moments.
//   import_loop GAME_FOLDER_PREFIX PACKAGE_A PACKAGE_B
#include <iostream>

#include "packages/package_import.h"

int main(int argc, char** argv) {
  using namespace varnelle;
  if (argc != 4) return 2;
  ImportChoices replacing;
  replacing.replace = true;
  for (int n = 0;; ++n) {
    auto imported = ImportPackage(RealFileSystem(), argv[2 + n % 2], argv[1], replacing);
    if (!imported) {
      std::cerr << imported.message() << "\n";
      return 1;
    }
  }
}
