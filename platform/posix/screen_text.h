// How a write to the PC text screen becomes bytes for an ANSI terminal: the
// colours of an attribute byte, the glyph of each character, and the rows a
// text takes on a screen of a given size.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/short_string.h"

// The longest text of one screen write: a String255's.
constexpr size_t kLongestScreenText = 255;

// The longest select-graphic-rendition sequence, "\x1B[0;97;47;5m".
constexpr size_t kLongestSgr = 12;

// The longest cursor placement, "\x1B[65535;65535H".
constexpr size_t kLongestCursorMove = 14;

// The longest UTF-8 form of a glyph: every glyph lies below U+10000.
constexpr size_t kLongestGlyph = 3;

// The bytes of one screen write, with room for the longest: the cursor saved,
// the colours, then at most one row piece per character (on a screen one
// column wide), each counted with the longest cursor placement and every
// character with the longest glyph, the colours reset and the cursor
// restored.
constexpr size_t kLongestScreenSequence =
    2 + kLongestSgr + kLongestScreenText * (kLongestCursorMove + kLongestGlyph) + 4 + 2;

struct ScreenBytes {
  size_t length = 0;
  char bytes[kLongestScreenSequence];

  // Appends `count` bytes; the callers stay within kLongestScreenSequence.
  void Append(const char* from, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[length + i] = from[i];
    length += count;
  }
  void Append(char byte) { Append(&byte, 1); }
};

// The select-graphic-rendition sequence for a PC attribute byte: everything
// reset, then foreground (bits 0-3, bit 3 bright), background (bits 4-6) and,
// with bit 7, blink.
ShortString<kLongestSgr> AttributeSgr(uint8_t attribute);

// The character a PC text screen shows for a byte: the printable ASCII
// characters as themselves, the control bytes as their code-page pictures,
// bytes 0x80-0xFF as code page 850.
char32_t ScreenGlyph(uint8_t byte);

// Appends the UTF-8 form of ScreenGlyph(byte).
void AppendGlyph(ScreenBytes& out, uint8_t byte);

// The part of a text that lands on one row: `count` characters from index
// `first` of the text, from the 1-based `column` of the 1-based `row` on.
struct RowPiece {
  uint16_t row;
  uint16_t column;
  size_t first;
  size_t count;
  bool operator==(const RowPiece&) const = default;
};

// The pieces of one text: each holds at least one character, so there are
// never more than the text has.
struct RowPieces {
  size_t count = 0;
  RowPiece pieces[kLongestScreenText];
};

// The rows that `length` characters written from (column, row) take on a
// screen of `columns` x `rows`: a text longer than the rest of its row
// continues at column 1 of the next row, and stops at the end of the last
// row. A start outside the screen gives no piece.
RowPieces SplitIntoRows(uint16_t column, uint16_t row, uint8_t length, uint16_t columns,
                        uint16_t rows);

// Everything one screen write sends to the terminal: cursor saved, the
// colours set, each row piece placed and written as glyphs, colours reset,
// cursor restored. Empty when nothing of the text lands on the screen.
ScreenBytes ScreenSequence(uint16_t column, uint16_t row, const String255& text, uint8_t attribute,
                           uint16_t columns, uint16_t rows);
