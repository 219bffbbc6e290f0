// The case folding of the searches: ASCII letters and nine letter pairs of
// code page 850, as tables made at compile time. A pattern character matches
// a text character when the text character is its upper or its lower case,
// which is the same as both having the same lower case.
#pragma once

#include <stdint.h>

// Upper and lower case of the code page 850 letters that fold.
struct FoldPair {
  uint8_t upper;
  uint8_t lower;
};
inline constexpr FoldPair kFoldPairs[] = {
    {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82}, {0x92, 0x91},
    {0x99, 0x94}, {0x9A, 0x81}, {0x9D, 0x9B}, {0xA5, 0xA4},
};

// Both foldings of every character, worked out once at compile time: the
// search folds each pattern character it compares, so a lookup beats a walk
// over the pairs. Beside them, how seldom each character is expected in a
// message header: letters (in either case) and blanks are everywhere (0),
// digits and the punctuation of header lines are frequent (1), anything else
// is seldom (2).
struct FoldTables {
  uint8_t lower[256];
  uint8_t upper[256];
  uint8_t rarity[256];
};

constexpr FoldTables MakeFoldTables() {
  FoldTables tables{};
  for (uint32_t code = 0; code < 256; ++code) {
    tables.lower[code] = static_cast<uint8_t>(code);
    tables.upper[code] = static_cast<uint8_t>(code);
  }
  for (uint32_t code = 'A'; code <= 'Z'; ++code) {
    tables.lower[code] = static_cast<uint8_t>(code + 32);
    tables.upper[code + 32] = static_cast<uint8_t>(code);
  }
  for (const FoldPair& pair : kFoldPairs) {
    tables.lower[pair.upper] = pair.lower;
    tables.upper[pair.lower] = pair.upper;
  }
  for (uint32_t code = 0; code < 256; ++code) {
    bool folds = tables.lower[code] != tables.upper[code];
    bool frequent = (code >= '0' && code <= '9') || code == '\n' || code == ':' || code == '-' ||
                    code == '.' || code == ',' || code == '<' || code == '>' || code == '@';
    tables.rarity[code] = folds || code == ' ' ? 0 : frequent ? 1 : 2;
  }
  return tables;
}

inline constexpr FoldTables kFold = MakeFoldTables();
