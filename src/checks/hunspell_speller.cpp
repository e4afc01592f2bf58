// The Hunspell speller. A dictionary in an encoding other than UTF-8 (the Polish one is in
// ISO-8859-2) is spoken to in its own encoding, through iconv.
#include <hunspell.hxx>
#include <iconv.h>

#include <mutex>

#include "checks/speller.h"

namespace varnelle {
namespace {

// Converts between two encodings; nullopt for text the target cannot hold.
std::optional<std::string> Convert(iconv_t cd, std::string_view text) {
  std::string out(text.size() * 4 + 8, '\0');
  char* in_ptr = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
    return std::nullopt;
  }
  out.resize(out.size() - out_left);
  return out;
}

class HunspellSpeller final : public Speller {
 public:
  HunspellSpeller(std::string language, const std::string& aff, const std::string& dic)
      : language_(std::move(language)), hunspell_(aff.c_str(), dic.c_str()) {
    const std::string encoding = hunspell_.get_dict_encoding();
    utf8_ = encoding == "UTF-8" || encoding == "utf-8" || encoding.empty();
    if (!utf8_) {
      to_dict_ = iconv_open(encoding.c_str(), "UTF-8");
      from_dict_ = iconv_open("UTF-8", encoding.c_str());
    }
  }
  ~HunspellSpeller() override {
    if (to_dict_ != reinterpret_cast<iconv_t>(-1)) iconv_close(to_dict_);
    if (from_dict_ != reinterpret_cast<iconv_t>(-1)) iconv_close(from_dict_);
  }

  bool usable() const {
    return utf8_ || (to_dict_ != reinterpret_cast<iconv_t>(-1) &&
                     from_dict_ != reinterpret_cast<iconv_t>(-1));
  }
  bool available() const override { return true; }
  std::string language() const override { return language_; }

  bool Knows(std::string_view word) const override {
    std::lock_guard lock(mutex_);
    auto in_dict = ToDictionary(word);
    // A word the dictionary's encoding cannot write is not one it could list.
    if (!in_dict) return false;
    return hunspell_.spell(*in_dict);
  }

  std::vector<std::string> Suggest(std::string_view word) const override {
    std::lock_guard lock(mutex_);
    auto in_dict = ToDictionary(word);
    if (!in_dict) return {};
    std::vector<std::string> out;
    for (const std::string& s : hunspell_.suggest(*in_dict)) {
      if (utf8_) {
        out.push_back(s);
      } else if (auto back = Convert(from_dict_, s)) {
        out.push_back(*back);
      }
    }
    return out;
  }

 private:
  std::optional<std::string> ToDictionary(std::string_view word) const {
    if (utf8_) return std::string(word);
    return Convert(to_dict_, word);
  }

  std::string language_;
  // Hunspell's lookups change its own state: one caller at a time.
  mutable std::mutex mutex_;
  mutable Hunspell hunspell_;
  bool utf8_ = true;
  iconv_t to_dict_ = reinterpret_cast<iconv_t>(-1);
  iconv_t from_dict_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace

std::unique_ptr<Speller> MakeHunspellSpeller(const std::string& language, const std::string& aff,
                                             const std::string& dic) {
  auto speller = std::make_unique<HunspellSpeller>(language, aff, dic);
  if (!speller->usable()) return nullptr;
  return speller;
}

}  // namespace varnelle
