#include "packages/package_import.h"

#include <array>

#include "archives/game_items.h"
#include "archives/resource_key.h"
#include "items/item_refs.h"
#include "platform/file_toolkit.h"
#include "platform/text_encoding.h"
#include "strings/save.h"

namespace varnelle {
namespace {

constexpr const char* kItemNameRule = "an item name is 1 to 8 letters, digits, _, - or #";

bool ItemNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '#';
}

bool PlainAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// `name` in `folder` as it is spelled on disk, or as given when no spelling exists. The game
// ignores letter case: an existing "override" or "RUBY.ITM" is the one to use, so that a game
// folder never holds two spellings of one folder or item.
Result<std::string> SpelledAsOnDisk(FileSystem& fs, const std::string& folder,
                                    const std::string& name) {
  // A folder that does not exist yet holds nothing to match.
  if (!fs.IsFolder(folder.empty() ? "." : folder)) return JoinPath(folder, name);
  VARNELLE_ASSIGN_OR_RETURN(const auto found, FindNameIgnoringCase(fs, folder, name));
  return JoinPath(folder, found.value_or(name));
}

// The item a package installs, and the other spellings of its name already in override.
struct InstalledItem {
  std::string path;
  Spellings spellings;
};

// `name` is an item name already (CheckItemName).
Result<InstalledItem> FindInstalledItem(FileSystem& fs, const std::string& game_folder,
                                        const std::string& name, const std::string& override_name) {
  const std::string item_name = name + ".itm";
  VARNELLE_ASSIGN_OR_RETURN(const std::string override_folder,
                            SpelledAsOnDisk(fs, game_folder, override_name));
  InstalledItem item;
  // Of several spellings, the one the game loads; a folder that does not exist yet holds none.
  if (fs.IsFolder(override_folder.empty() ? "." : override_folder)) {
    VARNELLE_ASSIGN_OR_RETURN(item.spellings, FindSpellings(fs, override_folder, item_name));
  }
  item.path =
      JoinPath(override_folder, item.spellings.loaded.empty() ? item_name : item.spellings.loaded);
  return item;
}

}  // namespace

Status CheckItemName(std::string_view name) {
  const std::string quoted = "\"" + std::string(name) + "\" is not an item name: ";
  if (name.empty()) return Status::Error(quoted + "it is empty, and " + kItemNameRule);
  for (size_t i = 0; i < name.size(); ++i) {
    if (!ItemNameCharacter(name[i])) {
      const std::string what = name[i] == ' ' ? "a space" : CharacterNamedAt(name, i);
      return Status::Error(quoted + "it holds " + what + ", and " + kItemNameRule);
    }
  }
  if (name.size() > kResrefMaxLength) {
    return Status::Error(quoted + "it has " + std::to_string(name.size()) + " characters, and " +
                         kItemNameRule);
  }
  if (IsWindowsDeviceName(name)) {
    return Status::Error(quoted + "Windows keeps " + std::string(name) + " for a device");
  }
  return Status::Ok();
}

std::string ItemNameOfPackage(std::string_view package_name) {
  if (package_name.size() < 4) return std::string();
  return std::string(package_name.substr(0, package_name.size() - 4));
}

std::string ProposedItemName(std::string_view wanted) {
  std::string name;
  for (char c : wanted) {
    if (ItemNameCharacter(c) && name.size() < kResrefMaxLength) name += c;
  }
  if (name.empty()) return "ITEM";
  if (IsWindowsDeviceName(name)) name += '_';
  return name;
}

ItemNameOffer OfferedItemName(std::string_view package_name) {
  const std::string own = ItemNameOfPackage(package_name);
  const Status st = CheckItemName(own);
  if (st.ok()) return {own, ""};
  return {ProposedItemName(own), st.message() + ". The game would not load it: give the item a name."};
}

std::vector<std::string> PackageCodePageNames() {
  std::vector<std::string> names;
  for (const std::string& name : TextEncoding::Names()) {
    if (!TextEncoding::Named(name)->is_utf8()) names.push_back(name);
  }
  return names;
}

bool AsksPackageCodePage(const TextEncoding& game) { return game.is_utf8(); }

std::string PackageCodePageNote(const TextEncoding& game) {
  if (AsksPackageCodePage(game)) {
    return "The code page of a package made in a game that does not store UTF-8";
  }
  return "A package's texts are read in this game's own code page (" + game.name() + ")";
}

Result<PackageTexts> PackageTextsForGame(const PackageTexts& texts, const TextEncoding& game,
                                         const TextEncoding& package_code_page) {
  bool all_valid = true;
  bool all_ascii = true;
  for (const std::string& text : texts) {
    all_valid = all_valid && !FirstMalformedUtf8(text);
    all_ascii = all_ascii && PlainAscii(text);
  }
  const bool from_utf8 = all_valid && !all_ascii;
  // Between two games of one code page, or two that store UTF-8, the bytes go as they are.
  if (from_utf8 == game.is_utf8()) return texts;
  PackageTexts converted;
  for (size_t k = 0; k < texts.size(); ++k) {
    if (!from_utf8) {
      converted[k] = package_code_page.ToUtf8(texts[k]);  // every byte has its character
      continue;
    }
    auto bytes = game.FromUtf8(texts[k]);
    if (!bytes) return CannotBe("saved", k, bytes.message());
    converted[k] = std::move(*bytes);
  }
  return converted;
}

Result<std::optional<std::string>> ItemAnImportReplaces(FileSystem& fs,
                                                        const std::string& package_path,
                                                        const std::string& game_folder,
                                                        const ImportChoices& choices) {
  const std::string wanted_name =
      choices.item_name.value_or(ItemNameOfPackage(DisplayName(package_path)));
  VARNELLE_RETURN_IF_ERROR(CheckItemName(wanted_name));
  VARNELLE_ASSIGN_OR_RETURN(const InstalledItem found,
                            FindInstalledItem(fs, game_folder, wanted_name, choices.override_name));
  if (found.spellings.loaded.empty()) return std::optional<std::string>();
  return std::optional<std::string>(found.path);
}

Result<ImportedItem> ImportPackage(FileSystem& fs, const std::string& package_path,
                                   const std::string& game_folder, const ImportChoices& choices) {
  const std::string package_name = DisplayName(package_path);
  if (package_name.size() < 4) return Status::Error(kNoPackageNameMessage);
  const std::string not_installed_package = package_name + " was not installed: ";
  const std::string wanted_name = choices.item_name.value_or(ItemNameOfPackage(package_name));
  if (Status st = CheckItemName(wanted_name); !st) {
    return Status::Error(not_installed_package + st.message());
  }

  // Everything is read and checked before the game folder changes.
  VARNELLE_ASSIGN_OR_RETURN(auto package_file, fs.OpenForReading(package_path));
  VARNELLE_ASSIGN_OR_RETURN(Package package, ReadPackage(*package_file, package_name));
  auto texts = PackageTextsForGame(package.texts, choices.game_encoding, choices.package_code_page);
  if (!texts) return Status::Error(not_installed_package + texts.message());
  // Texts a save would refuse are refused before the item is installed.
  for (size_t k = 0; k < texts->size(); ++k) {
    if (Status st = CheckNewText(k, (*texts)[k]); !st) {
      return Status::Error(not_installed_package + st.message());
    }
  }
  // The texts of the item it replaces are the old ones of its save. A damaged one is said: its
  // texts are not known, and every language takes the package's.
  std::optional<ItemRefs> replaced_refs;
  std::string replaced_note;
  if (choices.refs_in_game) {
    auto replaced = choices.refs_in_game(wanted_name);
    if (replaced) {
      replaced_refs = *replaced;
    } else {
      replaced_note = "The texts of the item it replaces could not be read (" +
                      replaced.message() + "), so every language takes the package's texts.";
    }
  }

  auto found = FindInstalledItem(fs, game_folder, wanted_name, choices.override_name);
  if (!found) return Status::Error(not_installed_package + found.message());
  const std::string& installed = found->path;
  const std::string item_name = DisplayName(installed);
  const std::string not_installed = item_name + " was not installed: ";

  // Whatever a link in the game folder leads to stays out of reach: the item lands inside the
  // game, or nowhere.
  auto link = LinkLeadingOut(fs, game_folder, installed);
  if (!link) return Status::Error(not_installed + link.message());
  if (*link) {
    return Status::Error(not_installed + **link +
                         " is a link that leads out of the game folder; Varnelle writes an item "
                         "only inside the game.");
  }

  // A folder or item the user marked read-only is left alone.
  const std::string override_folder = FolderOf(installed);
  if (fs.IsFolder(override_folder) && !fs.IsWritable(override_folder)) {
    return Status::Error(not_installed + "the " + DisplayName(override_folder) +
                         " folder is read-only");
  }
  if (fs.Exists(installed) && !fs.IsWritable(installed)) {
    return Status::Error(not_installed + "the installed " + item_name + " is read-only");
  }
  // An item already in override may be the user's own good one: replaced only when asked to.
  if (!found->spellings.loaded.empty() && !choices.replace) {
    return Status::Error(not_installed + "it already exists in " + FolderOf(installed) +
                         (choices.how_to_replace.empty() ? "." : "; " + choices.how_to_replace +
                                                                     "."));
  }
  if (!fs.IsFolder(override_folder)) {
    if (fs.Exists(override_folder)) {
      return Status::Error(not_installed + DisplayName(override_folder) +
                           " in the game folder is a file, not a folder");
    }
    if (!fs.IsWritable(FolderForSync(override_folder))) {
      return Status::Error(not_installed + "the game folder is read-only");
    }
    if (Status st = MakeFolderDurably(fs, override_folder); !st) {
      return Status::Error(not_installed + st.message());
    }
  }

  // Written whole under a temporary name and renamed into place, so a failure never destroys
  // the item that was there.
  Status st = ReplaceFileWhole(fs, installed, [&](WritableFile& out) {
    return out.AppendFrom(*package_file, static_cast<uint64_t>(package.header[0]),
                          static_cast<uint64_t>(package.header[1]));
  });
  if (!st) return Status::Error(not_installed + st.message());

  std::string note = SpellingsNote(found->spellings, DisplayName(override_folder));
  if (!replaced_note.empty()) note += (note.empty() ? "" : " ") + replaced_note;
  return ImportedItem{installed, item_name, std::move(*texts), note, replaced_refs};
}

}  // namespace varnelle
