#include "strings/item_texts.h"

#include "platform/file_toolkit.h"

namespace varnelle {

ItemTexts LookUpItemTexts(FileSystem& fs, const ItemRefs& refs, const std::string& dialogue_path,
                          const StringIndex& index) {
  ItemTexts texts;
  for (size_t k = 0; k < refs.size(); ++k) {
    ItemText& text = texts[k];
    text.strref = refs[k];
    if (!index.Has(text.strref)) {
      text.missing = MissingText::kNotInTable;
      text.why =
          "String " + std::to_string(text.strref) + " is not in " + DisplayName(dialogue_path);
      continue;
    }
    auto bytes = ExtractText(fs, dialogue_path, index, text.strref);
    if (bytes) {
      text.bytes = std::move(*bytes);
    } else {
      text.missing = MissingText::kUnreadable;
      text.why = bytes.message();
    }
  }
  return texts;
}

ItemTexts LookUpItemTexts(FileSystem& fs, const ItemRefs& refs,
                          const std::string& dialogue_path) {
  ItemTexts texts;
  auto read = ReadStringsDirectly(fs, dialogue_path, {refs.begin(), refs.end()});
  for (size_t k = 0; k < refs.size(); ++k) {
    ItemText& text = texts[k];
    text.strref = refs[k];
    if (!read) {
      text.missing = MissingText::kUnreadable;
      text.why = read.message();
    } else if (!(*read)[k]) {
      text.missing = MissingText::kNotInTable;
      text.why = "String " + std::to_string(text.strref) + " is not in " +
                 DisplayName(dialogue_path);
    } else {
      text.bytes = std::move(*(*read)[k]);
    }
  }
  return texts;
}

Result<ItemTexts> OpenItemTexts(FileSystem& fs, const std::string& item_path,
                                const std::string& dialogue_path, const StringIndex& index) {
  VARNELLE_ASSIGN_OR_RETURN(const ItemRefs refs, ReadItemRefs(fs, item_path));
  return LookUpItemTexts(fs, refs, dialogue_path, index);
}

}  // namespace varnelle
