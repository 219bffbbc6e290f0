#include "config/text_match.h"

#include "platform/platform.h"

namespace {

// Upper and lower case of the code page 850 letters that fold.
struct FoldPair {
  uint8_t upper;
  uint8_t lower;
};
constexpr FoldPair kFoldPairs[] = {
    {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82}, {0x92, 0x91},
    {0x99, 0x94}, {0x9A, 0x81}, {0x9D, 0x9B}, {0xA5, 0xA4},
};

}  // namespace

char LowerChar(char ch) {
  auto code = static_cast<uint8_t>(ch);
  if (code >= 'A' && code <= 'Z') return static_cast<char>(code + 32);
  for (const FoldPair& pair : kFoldPairs)
    if (code == pair.upper) return static_cast<char>(pair.lower);
  return ch;
}

char UpperChar(char ch) {
  auto code = static_cast<uint8_t>(ch);
  if (code >= 'a' && code <= 'z') return static_cast<char>(code - 32);
  for (const FoldPair& pair : kFoldPairs)
    if (code == pair.lower) return static_cast<char>(pair.upper);
  return ch;
}

const char* StrPosCI(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || *text == '\0' || *pattern == '\0') return nullptr;
  for (const char* start = text; *start != '\0'; ++start) {
    const char* t = start;
    const char* p = pattern;
    // Only the pattern side is folded; the text's terminator matches nothing,
    // since folding never makes a zero of a non-zero character.
    while (*p != '\0' && (UpperChar(*p) == *t || LowerChar(*p) == *t)) {
      ++p;
      ++t;
    }
    if (*p == '\0') return start;
  }
  return nullptr;
}

uint32_t PosCI(const char* text, const char* pattern) {
  const char* place = StrPosCI(text, pattern);
  return place == nullptr ? 0 : static_cast<uint32_t>(place - text) + 1;
}

char* OwnedCopy(const char* text, size_t count) {
  if (count == 0) return nullptr;
  char* copy = checked::OwnedObtain(count + 1);
  for (size_t i = 0; i < count; ++i) copy[i] = text[i];
  copy[count] = '\0';
  return copy;
}

char* QuotedValue(const char* text, char open, char close) {
  const char* first_open = nullptr;
  const char* last_close = nullptr;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == open && first_open == nullptr) first_open = p;
    if (*p == close) last_close = p;
  }
  if (first_open == nullptr || last_close == nullptr || last_close < first_open + 2) return nullptr;
  return OwnedCopy(first_open + 1, static_cast<size_t>(last_close - first_open - 1));
}

const char* SkipChar(const char* text, char ch) {
  if (text == nullptr) return nullptr;
  while (*text != '\0' && *text == ch) ++text;
  return text;
}

char* ReplaceOwned(char*& slot, char* value) {
  OwnedRelease(slot);
  slot = value;
  return value;
}
