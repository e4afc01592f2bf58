// The least a program that shows an item's four texts does, as the limit of `varnelle-cli show`:
// it reads the item's four references and, from the table's entries, the four strings, and
// prints them. No checks, no conversions.
//   varnelle_four_strings DIALOG.TLK ITEM.ITM
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

uint32_t U32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int item = ::open(argv[2], O_RDONLY);
  unsigned char head[88];
  if (item < 0 || ::pread(item, head, sizeof head, 0) != sizeof head) return 1;
  ::close(item);
  const int table = ::open(argv[1], O_RDONLY);
  unsigned char header[18];
  if (table < 0 || ::pread(table, header, sizeof header, 0) != sizeof header) return 1;
  const uint32_t data = U32(header + 14);
  for (int at : {8, 12, 80, 84}) {
    const uint32_t strref = U32(head + at);
    unsigned char entry[26];
    if (::pread(table, entry, sizeof entry, 18 + 26 * off_t{strref}) != sizeof entry) return 1;
    std::string text(U32(entry + 22), '\0');
    if (::pread(table, text.data(), text.size(), data + off_t{U32(entry + 18)}) !=
        static_cast<ssize_t>(text.size())) {
      return 1;
    }
    std::printf("%u: %s\n", strref, text.c_str());
  }
  ::close(table);
  return 0;
}
