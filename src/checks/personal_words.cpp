#include "checks/personal_words.h"

#include <cstdlib>

#include "platform/file_toolkit.h"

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
  const std::string file = path();
  if (file.empty() || !fs.Exists(file)) return Status::Ok();
  // A word list is small; anything larger is not one.
  auto bytes = ReadWholeFile(fs, file, 16u << 20, "word list");
  if (!bytes) return bytes.status();
  text_ = std::move(*bytes);
  size_t start = 0;
  while (start < text_.size()) {
    size_t end = text_.find('\n', start);
    if (end == std::string::npos) end = text_.size();
    std::string_view line(text_.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) words_.Add(line);
    start = end + 1;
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
  const std::string text = text_ + std::string(word) + "\n";
  if (!fs.IsFolder(folder_)) {
    if (Status st = MakeFolderDurably(fs, folder_); !st.ok()) {
      return Status::Error("The word is taken for now but not kept: " + st.message());
    }
  }
  Status st = ReplaceFileWhole(fs, file, [&](WritableFile& out) { return out.Append(text); });
  if (!st.ok()) {
    return Status::Error("The word is taken for now but not kept: " + DisplayName(file) +
                         " could not be written: " + st.message());
  }
  text_ = text;
  return Status::Ok();
}

}  // namespace varnelle
