#include "checks/personal_words.h"

#include <cstdlib>

#include "platform/file_toolkit.h"
#include "platform/text_encoding.h"
#include "platform/text_lines.h"

namespace varnelle {

std::string SettingsFolderFromEnvironment() {
#ifdef _WIN32
  const char* app_data = std::getenv("APPDATA");
  return app_data && *app_data ? JoinPath(app_data, "Varnelle") : "";
#else
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  if (config_home && *config_home) return JoinPath(config_home, "Varnelle");
  const char* home = std::getenv("HOME");
  if (home && *home) return JoinPath(JoinPath(home, ".config"), "Varnelle");
  return "";
#endif
}

PersonalWords::PersonalWords(std::string folder, std::string language)
    : folder_(std::move(folder)), language_(std::move(language)) {}

std::string PersonalWords::path() const {
  if (folder_.empty() || language_.empty()) return "";
  return JoinPath(folder_, "words-" + language_ + ".txt");
}

Status PersonalWords::Load(FileSystem& fs) {
  read_ = Read(fs);
  return *read_;
}

Status PersonalWords::Read(FileSystem& fs) {
  const std::string file = path();
  if (file.empty() || !fs.Exists(file)) return Status::Ok();
  // A word list is small; anything larger is not one.
  auto bytes = ReadWholeFile(fs, file, 16u << 20, "word list");
  if (!bytes) return bytes.status();
  // UTF-16 starts with its byte-order mark, or, without one, holds the zero bytes that UTF-8
  // text never does: in the high half of each ASCII character, the second byte in little-endian.
  const std::string_view all = *bytes;
  size_t zeros_first = 0;
  size_t zeros_second = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\0') ++(i % 2 == 0 ? zeros_first : zeros_second);
  }
  if (all.starts_with("\xFF\xFE")) {
    form_ = Form::kUtf16Le;
  } else if (all.starts_with("\xFE\xFF")) {
    form_ = Form::kUtf16Be;
  } else if (zeros_first + zeros_second > 0) {
    form_ = zeros_second >= zeros_first ? Form::kUtf16Le : Form::kUtf16Be;
  } else {
    form_ = Form::kUtf8;
  }
  if (form_ == Form::kUtf8) {
    text_ = std::move(*bytes);
  } else {
    // The mark becomes UTF-8's own, which the lines pass over and the list is written back with.
    auto text = Utf16ToUtf8(all, form_ == Form::kUtf16Be);
    if (!text) {
      return Status::Error(DisplayName(file) + " is not readable as UTF-16 text (" +
                           text.message() + ")");
    }
    text_ = std::move(*text);
  }
  TextLines lines(text_);
  for (std::string_view line; lines.Next(line);) {
    if (!line.empty()) words_.Add(line);
  }
  if (!text_.empty() && text_.back() != '\n') text_ += '\n';
  return Status::Ok();
}

Status PersonalWords::Add(FileSystem& fs, std::string_view word) {
  if (word.empty() || word.find('\n') != std::string_view::npos) return Status::Ok();
  if (words_.Contains(word)) return Status::Ok();
  words_.Add(word);
  const std::string file = path();
  if (file.empty()) return Status::Ok();
  // Whatever the list holds is the user's: a list that could not be read is not written over.
  if (!read_) read_ = Read(fs);
  if (!read_->ok()) {
    return Status::Error("The word is taken for now but not kept: " + read_->message() +
                         ", so it is left as it is.");
  }
  const std::string text = text_ + std::string(word) + "\n";
  if (!fs.IsFolder(folder_)) {
    if (Status st = MakeFolderDurably(fs, folder_); !st.ok()) {
      return Status::Error("The word is taken for now but not kept: " + st.message());
    }
  }
  Status st = ReplaceFileWhole(fs, file, [&](WritableFile& out) {
    return out.Append(form_ == Form::kUtf8 ? text : Utf8ToUtf16(text, form_ == Form::kUtf16Be));
  });
  if (!st.ok()) {
    return Status::Error("The word is taken for now but not kept: " + DisplayName(file) +
                         " could not be written: " + st.message());
  }
  text_ = text;
  return Status::Ok();
}

}  // namespace varnelle
