// The four texts being edited: what counts as an edit, and the bytes each stores, exactly those
// it came with while unedited.
#include "editor/edited_texts.h"

#include <gtest/gtest.h>

#include "items/item_refs.h"

namespace varnelle {
namespace {

const TextEncoding kWestern = *TextEncoding::Named("windows-1252");

// Every byte of every single-byte code page comes back through the editor's texts as it went,
// once the text is edited (no longer the bytes it came with) as well as unedited.
TEST(EditedTextsTest, EveryByteOfEveryCodePageComesBackEditedOrNot) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  for (const std::string& name : TextEncoding::Names()) {
    const TextEncoding encoding = *TextEncoding::Named(name);
    if (!encoding.is_single_byte()) continue;
    SCOPED_TRACE(name);
    EditedTexts texts;
    texts.FillBytes(kDescIdentified, all, encoding);
    EXPECT_EQ(*texts.BytesOf(kDescIdentified, encoding), all);
    ASSERT_TRUE(texts.Change(kDescIdentified, texts.Text(kDescIdentified) + "!", TextSource::kUser));
    auto bytes = texts.BytesOf(kDescIdentified, encoding);
    ASSERT_TRUE(bytes.ok()) << bytes.message();
    EXPECT_EQ(*bytes, all + "!");
  }
}

// What a text stores after each kind of change: a fill keeps the bytes it came with whatever the
// box made of them; a typed text is the text in the encoding, with the line breaks it came with.
TEST(EditedTextsTest, WhatATextStoresAfterEachChange) {
  struct Case {
    const char* what;
    const char* typed;  // nullptr: only filled
    const char* shown;  // what the box made of the fill; nullptr: the text as filled
    bool edited;
    std::string stored;
  } cases[] = {
      {"left alone", nullptr, nullptr, false, "It glows\r\nred."},
      {"filled, the box changing a character", nullptr, "It glows\nred!", false,
       "It glows\r\nred."},
      {"typed", "It glows\nred\nhot.", nullptr, true, "It glows\r\nred\r\nhot."},
      {"typed back to what it was", "It glows\nred.", nullptr, false, "It glows\r\nred."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditedTexts texts;
    texts.FillBytes(kDescIdentified, "It glows\r\nred.", kWestern);
    EXPECT_EQ(texts.Text(kDescIdentified), "It glows\nred.");
    if (c.shown) texts.Change(kDescIdentified, c.shown, TextSource::kFill);
    if (c.typed) texts.Change(kDescIdentified, c.typed, TextSource::kUser);
    EXPECT_EQ(texts.Edited(kDescIdentified), c.edited);
    EXPECT_EQ(texts.AnyEdited(), c.edited);
    EXPECT_EQ(*texts.BytesOf(kDescIdentified, kWestern), c.stored);
  }
}

// A text the item lacks stands for an empty one until typed into; saved while untouched it goes
// on standing for one, saved typed it is a text like any other.
TEST(EditedTextsTest, AMissingTextIsEmptyUntilTypedInto) {
  EditedTexts texts;
  texts.FillMissing(kNameIdentified);
  texts.FillMissing(kDescIdentified);
  EXPECT_TRUE(texts.ShowsMissingText(kNameIdentified));
  EXPECT_FALSE(texts.Edited(kNameIdentified));
  texts.Change(kNameIdentified, "Ring", TextSource::kUser);
  EXPECT_FALSE(texts.ShowsMissingText(kNameIdentified));
  EXPECT_TRUE(texts.Edited(kNameIdentified));
  auto all = texts.AllBytes(kWestern, "saved");
  ASSERT_TRUE(all.ok());
  EXPECT_EQ((*all)[kNameIdentified], "Ring");
  EXPECT_EQ((*all)[kDescIdentified], "");
  for (int slot = 0; slot < 4; ++slot) texts.Saved(slot, (*all)[static_cast<size_t>(slot)]);
  EXPECT_FALSE(texts.IsMissing(kNameIdentified));
  EXPECT_TRUE(texts.IsMissing(kDescIdentified));
  EXPECT_FALSE(texts.AnyEdited());
  // Erased now, the saved text is an empty text, an edit.
  texts.Change(kNameIdentified, "", TextSource::kUser);
  EXPECT_TRUE(texts.Edited(kNameIdentified));
  EXPECT_FALSE(texts.ShowsMissingText(kNameIdentified));
}

TEST(EditedTextsTest, ATextTheEncodingCannotHoldIsNamedWithItsSlot) {
  EditedTexts texts;
  texts.Change(kNameUnidentified, "Ruby \xe2\x98\x85", TextSource::kUser);
  auto all = texts.AllBytes(kWestern, "exported");
  ASSERT_FALSE(all.ok());
  EXPECT_EQ(all.message().rfind("The unidentified name cannot be exported: ", 0), 0u)
      << all.message();
  EXPECT_EQ(texts.CountOf(kNameUnidentified, kWestern).gauge, 0);
  EXPECT_EQ(texts.CountOf(kNameUnidentified, kWestern).text.rfind("The character", 0), 0u);
}

}  // namespace
}  // namespace varnelle
