/*
 * Fills an item's four text slots from its references. One path looks each reference up through a
 * StringIndex, so a failed lookup marks only its own slot. The other path reads all four strings
 * from the table in one call, so a failed read marks every slot as unreadable. OpenItemTexts first
 * reads the item file's references, then takes the indexed path.
 */
#include "strings/item_texts.h"

#include "platform/file_toolkit.h"

namespace varnelle {
namespace {

// Why a reference names no string of the table at `dialogue_path`, which holds `count` strings
// when known.
std::string NotInTable(int32_t strref, const std::string& dialogue_path,
                       std::optional<int64_t> count) {
  // A negative strref is tested first, so -1 is never reported as lying past the end.
  if (strref < 0) return "the item names no text (strref " + std::to_string(strref) + ")";
  std::string why = "strref " + std::to_string(strref) + " lies past the end of " +
                    DisplayName(dialogue_path);
  // The count is added only when it is known. The indexed lookup passes index.count(); the direct
  // read passes nullopt.
  if (count) why += ", which holds " + std::to_string(*count) + (*count == 1 ? " string" : " strings");
  return why;
}

}  // namespace

ItemTexts LookUpItemTexts(FileSystem& fs, const ItemRefs& refs, const std::string& dialogue_path,
                          const StringIndex& index) {
  ItemTexts texts;
  for (size_t k = 0; k < refs.size(); ++k) {
    ItemText& text = texts[k];
    text.strref = refs[k];
    // A reference outside the index never reaches ExtractText.
    if (!index.Has(text.strref)) {
      text.missing = MissingText::kNotInTable;
      text.why = NotInTable(text.strref, dialogue_path, index.count());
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
    // A single failed read leaves all four slots unreadable, each with the same message.
    if (!read) {
      text.missing = MissingText::kUnreadable;
      text.why = read.message();
    } else if (!(*read)[k]) {
      text.missing = MissingText::kNotInTable;
      text.why = NotInTable(text.strref, dialogue_path, std::nullopt);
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
