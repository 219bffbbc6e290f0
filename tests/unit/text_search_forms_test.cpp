// The faster forms of the case-insensitive search must find exactly what the
// plain scan finds: StrPosCI against the scan as written (every start place,
// the pattern folded), and StrPosCIWithin and both forms of the search for
// the empty line, which read a buffer in words or blocks past the text's
// end, against StrPosCI.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "config/text_match.h"

namespace {

// The plain quadratic scan: every start place in order, only the pattern
// folded.
const char* PlainScan(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || *text == '\0' || *pattern == '\0') return nullptr;
  for (const char* start = text; *start != '\0'; ++start) {
    const char* t = start;
    const char* p = pattern;
    while (*p != '\0' && (UpperChar(*p) == *t || LowerChar(*p) == *t)) {
      ++p;
      ++t;
    }
    if (*p == '\0') return start;
  }
  return nullptr;
}

// `text` at `offset` in a buffer of `size` bytes, its terminator after it and
// `after` repeated behind the terminator up to the buffer's end.
std::vector<char> Buffer(const std::string& text, size_t offset, size_t size, char after) {
  std::vector<char> buffer(size, after);
  for (size_t i = 0; i < text.size(); ++i) buffer[offset + i] = text[i];
  buffer[offset + text.size()] = '\0';
  return buffer;
}

TEST(TextSearchFormsTest, WithinFindsWhatThePlainScanFinds) {
  struct Case {
    std::string text;
    std::string pattern;
    uint32_t position;  // 1-based, 0 for none
  };
  const Case cases[] = {
      {"Path: x\nNewsgroups: comp.lang.c++\nFrom: a", "newsgroups: COMP.LANG.C++", 9},
      {"Newsgroups: comp.lang.c\nNewsgroups: comp.lang.c++", "Newsgroups: comp.lang.c++", 25},
      {"To: friends@x\nTo: friends@y", "\nTo: friends@", 14},  // never the first line
      {"x:ab:", "ab:", 3},    // the key ':' at 1 leaves no room before it
      {":ab:ab:", "ab:", 2},  // the first occurrence, not the first key
      {":zz", "ab:", 0},      // ... though the bytes before the text would match
      {"aab=", "ab=", 2},
      {"a+b", "a+b+", 0},  // the text ends inside the pattern
      {"charset=ISO-8859-15", "CHARSET=iso-8859-15", 1},
      {"x\x91y", "\x92Y", 2},  // a folding letter as key
      {"\n\n", "\n\n", 1},
      {"a\nb", "\n\n", 0},
      {"", "a", 0},
      {"a", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\" pattern \"" + c.pattern + "\"");
    for (size_t offset : {0, 1, 3, 7}) {
      // Behind the terminator: the pattern's own text; before the text: the
      // pattern's start. Neither may count.
      std::vector<char> buffer = Buffer(c.text, offset, offset + c.text.size() + 1 + 40, ':');
      for (size_t i = 0; i < c.pattern.size() && offset + c.text.size() + 1 + i < buffer.size();
           ++i)
        buffer[offset + c.text.size() + 1 + i] = c.pattern[i];
      size_t before = c.pattern.empty() ? 0 : std::min(offset, c.pattern.size() - 1);
      for (size_t i = 0; i < before; ++i) buffer[offset - before + i] = c.pattern[i];
      const char* text = buffer.data() + offset;
      const char* end = buffer.data() + buffer.size();
      EXPECT_EQ(PosCIWithin(text, end, c.pattern.c_str()), c.position) << "offset " << offset;
      EXPECT_EQ(PosCI(text, c.pattern.c_str()), c.position) << "offset " << offset;
    }
  }
  EXPECT_EQ(StrPosCIWithin(nullptr, nullptr, "a"), nullptr);
  const char text[] = "abc";
  EXPECT_EQ(StrPosCIWithin(text, text + sizeof text, nullptr), nullptr);
}

TEST(TextSearchFormsTest, TerminatorInTheBuffersLastByte) {
  // The text fills the buffer: no whole word is left after the terminator.
  for (size_t size = 1; size <= 40; ++size) {
    std::string text(size - 1, 'x');
    if (size > 2) text[size - 3] = '+';
    std::vector<char> buffer = Buffer(text, 0, size, '?');
    const char* end = buffer.data() + size;
    EXPECT_EQ(StrPosCIWithin(buffer.data(), end, "x+x"), PlainScan(buffer.data(), "x+x"));
    EXPECT_EQ(StrPosCIWithin(buffer.data(), end, "X"), PlainScan(buffer.data(), "X"));
  }
}

// A buffer that holds no terminator at all: the search stops at the
// buffer's end, with or without a match before it, and reads nothing after.
TEST(TextSearchFormsTest, NoTerminatorInTheBuffer) {
  for (size_t size : {1u, 7u, 8u, 9u, 40u}) {
    std::vector<char> buffer(size, 'x');
    buffer[size - 1] = 'y';
    const char* end = buffer.data() + size;
    EXPECT_EQ(StrPosCIWithin(buffer.data(), end, "z"), nullptr) << size;
    EXPECT_EQ(StrPosCIWithin(buffer.data(), end, "Y"), end - 1) << size;
  }
}

// Random texts and patterns over a small alphabet full of near misses: both
// cases of letters, the folding code page pairs, header punctuation, line
// feeds. Random bytes stand before the text and after its terminator.
TEST(TextSearchFormsTest, RandomTextsAgreeWithThePlainScan) {
  const std::string alphabet =
      "aAbB:-\n +=\x91\x92\x84\x8E\xA0"
      "0";
  std::mt19937 random(20240611);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  auto make = [&](size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += alphabet[pick(alphabet.size())];
    return s;
  };
  int found = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text = make(pick(60));
    std::string pattern = make(1 + pick(4));
    if (!text.empty() && pick(2) == 0) {
      // Plant the pattern, with its letters in another case, now and then.
      size_t at = pick(text.size());
      std::string planted = pattern;
      for (char& ch : planted) ch = pick(2) ? UpperChar(ch) : LowerChar(ch);
      text.replace(at, std::min(planted.size(), text.size() - at), planted);
    }
    size_t offset = pick(9);
    std::vector<char> buffer = Buffer(text, offset, offset + text.size() + 1 + pick(20), '\0');
    for (size_t i = 0; i < buffer.size(); ++i)
      if (i < offset || i > offset + text.size()) buffer[i] = alphabet[pick(alphabet.size())];
    const char* start = buffer.data() + offset;
    const char* plain = PlainScan(start, pattern.c_str());
    ASSERT_EQ(StrPosCI(start, pattern.c_str()), plain)
        << "text \"" << text << "\" pattern \"" << pattern << "\"";
    ASSERT_EQ(StrPosCIWithin(start, buffer.data() + buffer.size(), pattern.c_str()), plain)
        << "text \"" << text << "\" pattern \"" << pattern << "\" offset " << offset;
    found += plain != nullptr;
  }
  EXPECT_GT(found, 5000) << "the cases should find something often";
}

// The end of a header, its empty line or its terminator: at every place
// relative to the 8- and 16-byte steps, with line feeds and pairs behind
// the text.
TEST(TextSearchFormsTest, EmptyLineAgreesWithThePlainScan) {
  std::mt19937 random(1217);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string alphabet = "abcdefg\n:";
  int found = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (size_t i = pick(70); i > 0; --i) text += alphabet[pick(alphabet.size())];
    size_t offset = pick(17);
    size_t after = pick(3) == 0 ? 0 : pick(40);  // nothing after the terminator now and then
    std::vector<char> buffer = Buffer(text, offset, offset + text.size() + 1 + after, '\n');
    const char* start = buffer.data() + offset;
    const char* end = buffer.data() + buffer.size();
    const char* plain = PlainScan(start, "\n\n");
    found += plain != nullptr;
    if (plain == nullptr) plain = start + text.size();  // the terminator
    ASSERT_EQ(EmptyLineOrEnd(start, end), plain) << ::testing::PrintToString(text) << offset;
    ASSERT_EQ(EmptyLineOrEndByWords(start, end), plain) << ::testing::PrintToString(text) << offset;
  }
  EXPECT_GT(found, 5000);
  // A buffer without a terminator: the search ends at the buffer's end.
  for (size_t size : {1u, 2u, 8u, 9u, 16u, 17u, 18u, 40u}) {
    std::vector<char> buffer(size, 'x');
    const char* end = buffer.data() + size;
    EXPECT_EQ(EmptyLineOrEnd(buffer.data(), end), end) << size;
    EXPECT_EQ(EmptyLineOrEndByWords(buffer.data(), end), end) << size;
    buffer[size - 1] = '\n';
    if (size > 1) buffer[size - 2] = '\n';
    const char* pair = size > 1 ? end - 2 : end;
    EXPECT_EQ(EmptyLineOrEnd(buffer.data(), end), pair) << size;
    EXPECT_EQ(EmptyLineOrEndByWords(buffer.data(), end), pair) << size;
  }
}

// The keyword test of the configuration reader: a pattern at the very start
// of a text, the same answer as the search's first occurrence there.
TEST(TextSearchFormsTest, StartsWithAgreesWithTheSearch) {
  std::mt19937 random(2024);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string alphabet = "aAbB\x91\x92 -";
  int starts = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text, pattern;
    for (size_t i = pick(8); i > 0; --i) text += alphabet[pick(alphabet.size())];
    for (size_t i = pick(4); i > 0; --i) pattern += alphabet[pick(alphabet.size())];
    bool expected = StrPosCI(text.c_str(), pattern.c_str()) == text.c_str();
    ASSERT_EQ(StartsWithCI(text.c_str(), pattern.c_str()), expected)
        << ::testing::PrintToString(text) << " " << ::testing::PrintToString(pattern);
    starts += expected;
  }
  EXPECT_GT(starts, 1000);
  EXPECT_FALSE(StartsWithCI(nullptr, "a"));
  EXPECT_FALSE(StartsWithCI("a", nullptr));
}

}  // namespace
