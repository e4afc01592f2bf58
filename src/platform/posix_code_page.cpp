// The double-byte code pages through the C library's iconv.
#include <iconv.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/system_code_page.h"
#include "platform/text_encoding.h"

namespace varnelle::system_code_page {
namespace {

// The C library's name for a Windows code page. glibc's CP936 is its GBK with the euro sign at
// 0x80, CP949 its UHC, CP950 its Big5, as Windows has them.
std::string IconvName(int code_page) { return "CP" + std::to_string(code_page); }

// One converter, closed when it goes.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Whether a character was given in place of one the target lacks (a look-alike).
  bool replaced() const { return replaced_; }
  // Forgets a character cut off by a stop.
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  // Converts as much of `in` as it can, appending to `out`; moves `in` past what it took. The
  // errno of the stop (0 when all was taken).
  int Convert(std::string_view& in, std::string& out) {
    char buffer[256];
    while (!in.empty()) {
      char* source = const_cast<char*>(in.data());
      size_t source_left = in.size();
      char* target = buffer;
      size_t target_left = sizeof buffer;
      const size_t result = iconv(cd_, &source, &source_left, &target, &target_left);
      const int error = result == static_cast<size_t>(-1) ? errno : 0;
      out.append(buffer, static_cast<size_t>(target - buffer));
      in.remove_prefix(in.size() - source_left);
      if (error == 0 && result > 0) replaced_ = true;
      if (error != 0 && error != E2BIG) return error;
    }
    return 0;
  }

 private:
  iconv_t cd_;
  bool replaced_ = false;
};

}  // namespace

bool Available(int code_page) {
  // Asked each time an encoding is named; the answer does not change while the program runs.
  static std::mutex mutex;
  static std::map<int, bool> known;
  const std::lock_guard<std::mutex> lock(mutex);
  auto [at, added] = known.try_emplace(code_page, false);
  if (added) {
    Converter from(IconvName(code_page), "UTF-8");
    Converter to("UTF-8", IconvName(code_page));
    at->second = from.ok() && to.ok();
  }
  return at->second;
}

std::string ToUtf8(int code_page, std::string_view bytes) {
  std::string out;
  Converter converter("UTF-8", IconvName(code_page));
  if (!converter.ok()) {
    // Not reached once Available said yes; ASCII still reads as itself.
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      AppendUtf8(out, b < 0x80 ? b : 0xFFFD);
    }
    return out;
  }
  while (!bytes.empty()) {
    if (converter.Convert(bytes, out) == 0) break;
    // A byte that starts nothing, or a character cut off at the end.
    AppendUtf8(out, 0xFFFD);
    bytes.remove_prefix(1);
    converter.Reset();
  }
  return out;
}

std::optional<std::string> FromUtf8(int code_page, std::string_view text) {
  std::string out;
  Converter converter(IconvName(code_page), "UTF-8");
  if (!converter.ok() || converter.Convert(text, out) != 0 || converter.replaced()) {
    return std::nullopt;
  }
  return out;
}

}  // namespace varnelle::system_code_page
