// Case folding, the case-insensitive search, quoted values and the small
// text helpers shared by the configuration reader and the From replacement.
#include "config/text_match.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/fake/fake_platform.h"

namespace {

// The letter pairs that fold, upper case first, beside the ASCII letters.
const std::map<uint8_t, uint8_t> kCodePagePairs = {
    {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82}, {0x92, 0x91},
    {0x99, 0x94}, {0x9A, 0x81}, {0x9D, 0x9B}, {0xA5, 0xA4},
};

// Codes above 127 may become negative where char is signed, so the results are cast back to
// uint8_t before they are compared.
char Ch(int code) {
  return static_cast<char>(code);
}

// Both maps hold only characters that change; a code missing from them must come back as itself.
// So all 256 codes are checked, including letters of the code page that have no pair here.
TEST(TextMatchTest, FoldsAsciiAndTheNineCodePagePairsOnly) {
  std::map<uint8_t, uint8_t> lower_of;  // every character that changes
  std::map<uint8_t, uint8_t> upper_of;
  for (int c = 'A'; c <= 'Z'; ++c) {
    lower_of[static_cast<uint8_t>(c)] = static_cast<uint8_t>(c + 32);
    upper_of[static_cast<uint8_t>(c + 32)] = static_cast<uint8_t>(c);
  }
  for (auto [upper, lower] : kCodePagePairs) {
    lower_of[upper] = lower;
    upper_of[lower] = upper;
  }
  for (int c = 0; c < 256; ++c) {
    auto code = static_cast<uint8_t>(c);
    // The count test has to come first: operator[] on a missing key would insert it with 0 and
    // make 0 the expected character.
    uint8_t want_lower = lower_of.count(code) ? lower_of[code] : code;
    uint8_t want_upper = upper_of.count(code) ? upper_of[code] : code;
    EXPECT_EQ(static_cast<uint8_t>(LowerChar(Ch(c))), want_lower) << "code " << c;
    EXPECT_EQ(static_cast<uint8_t>(UpperChar(Ch(c))), want_upper) << "code " << c;
  }
}

// Each text character is compared with both cases of the pattern character, so the case of either
// side does not matter. Comparing by a distance of 32 would wrongly match "{" with "[", which is
// why such pairs are among the cases.
TEST(TextMatchTest, StrPosCIFoldsOnlyThePatternAndFindsTheFirstOccurrence) {
  struct Case {
    std::string text;
    std::string pattern;
    uint32_t position;  // 1-based, 0 for none
  };
  const Case cases[] = {
      {"DEFAULT \"x\"", "DEFAULT", 1},
      {"default \"x\"", "DEFAULT", 1},
      {"DeFaUlT", "DEFAULT", 1},
      {" default", "DEFAULT", 2},
      {"abc", "ABC", 1},
      {"aBc", "ABC", 1},
      {"ABC", "abc", 1},
      {"xabab", "AB", 2},
      {"aab", "ab", 2},  // a false start does not skip the real one
      {"xyz", "yz", 2},  // at the very end
      {"xy", "yz", 0},   // the text ends first
      {"ab", "abc", 0},  // pattern longer than the text
      {"", "a", 0},      // empty text
      {"a", "", 0},      // empty pattern
      {"{", "[", 0},     // not letters: 32 apart but no fold
      {"`", "@", 0},
      {"a:b", ":", 2},  // a colon matches only itself
      {"a\nNews", "\nnews", 2},
      {"a\rnews", "\nnews", 0},
      {"\x91", "\x92", 1},  // the AE ligature, either pattern case, both text cases
      {"\x92", "\x92", 1},
      {"\x92", "\x91", 1},
      {"\x91", "\x91", 1},
      {"\xB5", "\xA0", 0},  // a-acute does not fold
      {"\xA0", "\xA0", 1},
      {"x\x80y", "\x87Y", 2},
      {"Str\x94m", "STR\x99M", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\" pattern \"" + c.pattern + "\"");
    const char* place = StrPosCI(c.text.c_str(), c.pattern.c_str());
    // The pointer becomes a position counted from 1, so a match at the very start gives 1 and
    // stays apart from 0 for none.
    EXPECT_EQ(place == nullptr ? 0 : place - c.text.c_str() + 1, c.position);
    EXPECT_EQ(PosCI(c.text.c_str(), c.pattern.c_str()), c.position);
  }
}

TEST(TextMatchTest, SearchWithNoneGivesNone) {
  EXPECT_EQ(StrPosCI(nullptr, "a"), nullptr);
  EXPECT_EQ(StrPosCI("a", nullptr), nullptr);
  EXPECT_EQ(StrPosCI(nullptr, nullptr), nullptr);
  EXPECT_EQ(PosCI(nullptr, "a"), 0u);
  EXPECT_EQ(PosCI("a", nullptr), 0u);
}

// With equal marks, a single quote is both the first open and the last close, which gives none. An
// empty value gives none too. In "\"\"x\"" the first quote opens and the last closes, so the quote
// between them stays in the value.
TEST(TextMatchTest, QuotedValueTakesFromTheFirstOpenToTheLastClose) {
  struct Case {
    const char* text;
    char open;
    char close;
    const char* value;  // none: nullptr
  };
  const Case cases[] = {
      {"DEFAULT", '"', '"', nullptr},
      {"DEFAULT \"x", '"', '"', nullptr},
      {"DEFAULT \"\"", '"', '"', nullptr},
      {"\"\"x\"", '"', '"', "\"x"},
      {"\"x\"", '"', '"', "x"},
      {"DEFAULT = \"Joe <j@x>\" ; remark", '"', '"', "Joe <j@x>"},
      {"k \"a\"b\"c\" r", '"', '"', "a\"b\"c"},
      {"<abc>", '<', '>', "abc"},
      {"<a>b>", '<', '>', "a>b"},
      {"<<a>", '<', '>', "<a"},
      {"a>b<c", '<', '>', nullptr},  // the only close stands before the open
      {"<>", '<', '>', nullptr},
      {"<", '<', '>', nullptr},
      {"x>", '<', '>', nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Memory in use starts from zero for each case, so the check for none also proves that nothing
    // was allocated on the way.
    fake::ResetAll();
    std::string before = c.text;
    char* value = QuotedValue(c.text, c.open, c.close);
    if (c.value == nullptr) {
      EXPECT_EQ(value, nullptr);
      EXPECT_EQ(fake::Platform().memory_in_use, 0u);
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_STREQ(value, c.value);
      EXPECT_NE(value, c.text) << "a copy of its own";
    }
    EXPECT_EQ(before, c.text);
    // The caller owns the copy and must release it. The cases without a value pass nullptr here,
    // which OwnedRelease has to accept.
    OwnedRelease(value);
  }
}

TEST(TextMatchTest, QuotedValueWithoutMemoryIsRunTimeError203) {
  fake::ResetAll();
  // With no memory to give, the copy of the value fails. The run ends with 203 instead of
  // returning nullptr, which callers would take for a missing value.
  fake::Platform().memory_limit = 0;
  EXPECT_EQ(fake::Run([] { QuotedValue("\"abc\"", '"', '"'); }), 203);
}

// A length of 0 gives nullptr and not an empty string, so owned texts have one form for nothing.
// Otherwise exactly the given number of characters is copied and a terminator added.
TEST(TextMatchTest, OwnedCopyOfNothingIsNone) {
  fake::ResetAll();
  EXPECT_EQ(OwnedCopy("abc", 0), nullptr);
  char* copy = OwnedCopy("abcdef", 3);
  EXPECT_STREQ(copy, "abc");
  OwnedRelease(copy);
  EXPECT_EQ(fake::Platform().memory_in_use, 0u);
}

TEST(TextMatchTest, SkipCharStopsAtTheFirstOtherCharacter) {
  struct Case {
    const char* text;
    size_t skipped;
  };
  for (const Case& c : {Case{"   ab", 3}, Case{"    ", 4}, Case{"ab ", 0}, Case{"", 0},
                        Case{"\t ab", 0}, Case{" \tab", 1}}) {
    // This compares addresses, not contents: the result must point into the same text. For four
    // spaces it points at the terminator, and a tab ends the run because only the given character
    // is skipped.
    EXPECT_EQ(SkipChar(c.text, ' '), c.text + c.skipped) << '"' << c.text << '"';
  }
  EXPECT_EQ(SkipChar(nullptr, ' '), nullptr);
}

// The slot takes over the new text and releases the one it held, so after the second call `first`
// may no longer be used. An empty slot is a valid start.
TEST(TextMatchTest, ReplaceOwnedReleasesTheOldTextAndStoresTheNew) {
  fake::ResetAll();
  char* slot = nullptr;
  char* first = OwnedCopy("first", 5);
  EXPECT_EQ(ReplaceOwned(slot, first), first);
  EXPECT_EQ(slot, first);
  size_t one_text = fake::Platform().memory_in_use;

  char* second = OwnedCopy("second!", 7);
  EXPECT_EQ(ReplaceOwned(slot, second), second);
  EXPECT_EQ(slot, second);
  // "second!" is two characters longer than "first", so the growth is exactly 2 when only one text
  // is held. Had the first text stayed allocated, the whole second text would have been added.
  EXPECT_EQ(fake::Platform().memory_in_use, one_text + 2) << "the first text was released";

  // Storing nullptr is the way to empty a slot: the old text is released and no memory remains in
  // use.
  EXPECT_EQ(ReplaceOwned(slot, nullptr), nullptr);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(fake::Platform().memory_in_use, 0u);
}

}  // namespace
