// Any bytes as the dialogue table whose words the writing help takes as the game's own, and as
// the user's word list: the readers must neither crash nor read out of bounds nor hold more than
// the file's words, and a table refused is named in its message.
#include <cstdint>
#include <string>

#include "checks/personal_words.h"
#include "checks/words.h"
#include "platform/text_encoding.h"
#include "support/memory_fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnelle;
  testing::MemoryFileSystem fs;
  const std::string path = "dialog.tlk";
  fs.files[path].assign(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"UTF-8", "windows-1252"}) {
    auto words = ReadGameWords(fs, path, *TextEncoding::Named(name));
    if (!words) {
      if (words.message().find("dialog.tlk") == std::string::npos) __builtin_trap();
      continue;
    }
    // Every word is at least one byte of the file, so there are never more words than bytes.
    if (words->size() > size) __builtin_trap();
  }
  // The same bytes as the user's own word list: read as UTF-8 or UTF-16 or refused, never more
  // words than bytes, and a list refused is never written over.
  const std::string list = "config/words-en_US.txt";
  fs.folders.insert("config");
  fs.files[list] = fs.files[path];
  PersonalWords personal("config", "en_US");
  const Status read = personal.Load(fs);
  if (personal.words().size() > size) __builtin_trap();
  if (!read.ok() && (personal.Add(fs, "Varnelle").ok() || fs.files[list] != fs.files[path])) {
    __builtin_trap();
  }
  return 0;
}
