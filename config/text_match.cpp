#include "config/text_match.h"

#include "config/case_fold.h"
#include "platform/platform.h"
#include "shared/machine_word.h"

namespace {

// Whether the pattern, from its first character, matches the text at `text`.
// Only the pattern side is folded; the text's terminator matches nothing,
// since folding never makes a zero of a non-zero character.
bool MatchesAt(const char* text, const char* pattern) {
  while (*pattern != '\0' &&
         (kFold.upper[static_cast<uint8_t>(*pattern)] == static_cast<uint8_t>(*text) ||
          kFold.lower[static_cast<uint8_t>(*pattern)] == static_cast<uint8_t>(*text))) {
    ++pattern;
    ++text;
  }
  return *pattern == '\0';
}

// The index of the pattern character that the search looks for first: the
// earliest of the rarest kind.
uint32_t KeyIndex(const char* pattern) {
  uint32_t key = 0;
  uint8_t rarity = kFold.rarity[static_cast<uint8_t>(pattern[0])];
  for (uint32_t i = 1; pattern[i] != '\0' && rarity < 2; ++i) {
    uint8_t r = kFold.rarity[static_cast<uint8_t>(pattern[i])];
    if (r > rarity) {
      key = i;
      rarity = r;
    }
  }
  return key;
}

// The search reads the buffer a machine word at a time while it finds
// neither the terminator nor the key character.
constexpr Word kLowBits = ~Word{0} / 0xFF;  // 0x01 in every byte
constexpr Word kHighBits = kLowBits << 7;   // 0x80 in every byte

// Non-zero when a byte of `word` is zero (exact about whether there is one,
// not about which one).
constexpr Word ZeroByte(Word word) {
  return (word - kLowBits) & ~word & kHighBits;
}

}  // namespace

char LowerChar(char ch) {
  return static_cast<char>(kFold.lower[static_cast<uint8_t>(ch)]);
}

char UpperChar(char ch) {
  return static_cast<char>(kFold.upper[static_cast<uint8_t>(ch)]);
}

const char* StrPosCI(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || *text == '\0' || *pattern == '\0') return nullptr;
  // Only the pattern side is folded: its first character matches exactly
  // these two text characters (one and the same when it does not fold), so
  // the scan looks for them before it compares the rest of the pattern.
  const char first_upper = UpperChar(*pattern);
  const char first_lower = LowerChar(*pattern);
  for (const char* start = text; *start != '\0'; ++start) {
    if ((*start == first_upper || *start == first_lower) && MatchesAt(start + 1, pattern + 1))
      return start;
  }
  return nullptr;
}

uint32_t PosCI(const char* text, const char* pattern) {
  const char* place = StrPosCI(text, pattern);
  return place == nullptr ? 0 : static_cast<uint32_t>(place - text) + 1;
}

// Looks for the pattern's key character (either folding of it) rather than
// its first one, and tries the pattern where that places its start. Key
// places come in text order, so the first start that matches is the first
// occurrence, as StrPosCI finds it.
const char* StrPosCIWithin(const char* text, const char* buffer_end, const char* pattern) {
  if (text == nullptr || pattern == nullptr || *text == '\0' || *pattern == '\0') return nullptr;
  const uint32_t key = KeyIndex(pattern);
  const char key_upper = UpperChar(pattern[key]);
  const char key_lower = LowerChar(pattern[key]);
  const Word upper_bytes = kLowBits * static_cast<uint8_t>(key_upper);
  const Word lower_bytes = kLowBits * static_cast<uint8_t>(key_lower);
  const char* at = text;
  for (;;) {
    while (buffer_end - at >= static_cast<ptrdiff_t>(sizeof(Word))) {
      Word word = *reinterpret_cast<const UnalignedWord*>(at);
      if ((ZeroByte(word) | ZeroByte(word ^ upper_bytes) | ZeroByte(word ^ lower_bytes)) != 0)
        break;
      at += sizeof(Word);
    }
    // The word that holds the terminator or a key character, byte by byte.
    const char* stop =
        buffer_end - at >= static_cast<ptrdiff_t>(sizeof(Word)) ? at + sizeof(Word) : buffer_end;
    for (; at < stop; ++at) {
      if (*at == '\0') return nullptr;
      if ((*at == key_upper || *at == key_lower) && at - text >= static_cast<ptrdiff_t>(key) &&
          MatchesAt(at - key, pattern))
        return at - key;
    }
    if (at >= buffer_end) return nullptr;  // no terminator in the buffer
  }
}

uint32_t PosCIWithin(const char* text, const char* buffer_end, const char* pattern) {
  const char* place = StrPosCIWithin(text, buffer_end, pattern);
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
