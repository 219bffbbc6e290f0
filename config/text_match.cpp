#include "config/text_match.h"

#include "config/case_fold.h"
#include "platform/platform.h"

namespace {

// The machine word that the searches move at a time, read at any address
// and allowed to alias the characters it covers.
using Word = uintptr_t;
typedef Word UnalignedWord __attribute__((may_alias, aligned(1)));

constexpr Word kLowBits = ~Word{0} / 0xFF;  // 0x01 in every byte
constexpr Word kHighBits = kLowBits << 7;   // 0x80 in every byte

// Non-zero when a byte of `word` is zero (exact about whether there is one,
// not about which one).
constexpr Word ZeroByte(Word word) {
  return (word - kLowBits) & ~word & kHighBits;
}

// 0x80 in exactly the bytes of `word` that are zero, 0 in all others.
constexpr Word ExactZeroBytes(Word word) {
  return ~(((word & ~kHighBits) + ~kHighBits) | word) & kHighBits;
}

#if defined(__SSE2__)
// Sixteen bytes for the vector unit, which every x86-64 processor has; the
// programs for the older processors search a machine word at a time.
typedef char Bytes16 __attribute__((vector_size(16), aligned(1), may_alias));

// A bit for each of the sixteen bytes whose lane is set.
uint32_t LaneBits(Bytes16 lanes) {
  return static_cast<uint32_t>(__builtin_ia32_pmovmskb128(lanes));
}
#endif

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

}  // namespace

char LowerChar(char ch) {
  return static_cast<char>(kFold.lower[static_cast<uint8_t>(ch)]);
}

char UpperChar(char ch) {
  return static_cast<char>(kFold.upper[static_cast<uint8_t>(ch)]);
}

// One of the text helpers that the program does not call itself: it reads
// with StartsWithCI and the Within forms, which the tests, the fuzz targets
// and the benchmarks check against this plain search.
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

bool StartsWithCI(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || *text == '\0' || *pattern == '\0') return false;
  return MatchesAt(text, pattern);
}

// Not called by the program either, which uses PosCIWithin; the tests check
// the two against each other.
uint32_t PosCI(const char* text, const char* pattern) {
  const char* place = StrPosCI(text, pattern);
  return place == nullptr ? 0 : static_cast<uint32_t>(place - text) + 1;
}

// Looks for the pattern's key character (either folding of it) rather than
// its first one, a machine word at a time while a word holds neither it nor
// the terminator, and tries the pattern where that places its start. Key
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
#if defined(__SSE2__)
  // Sixteen bytes at a time while they last; the rest a word at a time.
  const Bytes16 uppers = Bytes16{} + key_upper;
  const Bytes16 lowers = Bytes16{} + key_lower;
  const Bytes16 zeros = Bytes16{};
  while (buffer_end - at >= 16) {
    Bytes16 block = *reinterpret_cast<const Bytes16*>(at);
    for (uint32_t marks = LaneBits((block == uppers) | (block == lowers) | (block == zeros));
         marks != 0; marks &= marks - 1) {
      const char* place = at + __builtin_ctz(marks);
      if (*place == '\0') return nullptr;
      if (place - text >= static_cast<ptrdiff_t>(key) && MatchesAt(place - key, pattern))
        return place - key;
    }
    at += 16;
  }
#endif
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

// A machine word at a time: a word is looked at byte by byte only when it
// holds the terminator, two line feeds side by side, or a line feed in its
// last byte, whose partner may open the next word.
const char* EmptyLineOrEndByWords(const char* text, const char* buffer_end) {
  const Word line_feeds = kLowBits * static_cast<uint8_t>('\n');
  const char* at = text;
  for (;;) {
    while (buffer_end - at > static_cast<ptrdiff_t>(sizeof(Word))) {
      Word word = *reinterpret_cast<const UnalignedWord*>(at);
      Word marks = ExactZeroBytes(word ^ line_feeds);
      if ((ZeroByte(word) | (marks & (marks >> 8))) != 0 || at[sizeof(Word) - 1] == '\n') break;
      at += sizeof(Word);
    }
    const char* stop =
        buffer_end - at > static_cast<ptrdiff_t>(sizeof(Word)) ? at + sizeof(Word) : buffer_end;
    for (; at < stop; ++at) {
      if (*at == '\0' || (*at == '\n' && at + 1 < buffer_end && at[1] == '\n')) return at;
    }
    if (at >= buffer_end) return buffer_end;  // no terminator in the buffer
  }
}

// Sixteen bytes at a time while they last, where the processor has the
// vector unit for it (every x86-64): the first terminator or line feed
// followed by another in each sixteen bytes at once. The rest a machine word
// at a time.
const char* EmptyLineOrEnd(const char* text, const char* buffer_end) {
  const char* at = text;
#if defined(__SSE2__)
  const Bytes16 line_feeds = Bytes16{} + '\n';
  const Bytes16 zeros = Bytes16{};
  // Each block needs the byte after it too.
  while (buffer_end - at > 16) {
    Bytes16 here = *reinterpret_cast<const Bytes16*>(at);
    Bytes16 next = *reinterpret_cast<const Bytes16*>(at + 1);
    uint32_t marks =
        LaneBits((here == line_feeds) & (next == line_feeds)) | LaneBits(here == zeros);
    if (marks != 0) return at + __builtin_ctz(marks);
    at += 16;
  }
#endif
  return EmptyLineOrEndByWords(at, buffer_end);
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
