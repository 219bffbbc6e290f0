// How a write to the PC text screen becomes bytes for an ANSI terminal: the
// colours of an attribute byte, the glyph of each character, and the rows a
// text takes on a screen of a given size.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// The select-graphic-rendition sequence for a PC attribute byte: everything
// reset, then foreground (bits 0-3, bit 3 bright), background (bits 4-6) and,
// with bit 7, blink.
std::string AttributeSgr(uint8_t attribute);

// The character a PC text screen shows for a byte: the printable ASCII
// characters as themselves, the control bytes as their code-page pictures,
// bytes 0x80-0xFF as code page 850.
char32_t ScreenGlyph(uint8_t byte);

// Appends the UTF-8 form of ScreenGlyph(byte).
void AppendGlyph(std::string& out, uint8_t byte);

// The part of a text that lands on one row: `count` characters from index
// `first` of the text, from the 1-based `column` of the 1-based `row` on.
struct RowPiece {
  uint16_t row;
  uint16_t column;
  size_t first;
  size_t count;
  bool operator==(const RowPiece&) const = default;
};

// The rows that `length` characters written from (column, row) take on a
// screen of `columns` x `rows`: a text longer than the rest of its row
// continues at column 1 of the next row, and stops at the end of the last
// row. A start outside the screen gives no piece.
std::vector<RowPiece> SplitIntoRows(uint16_t column, uint16_t row, size_t length, uint16_t columns,
                                    uint16_t rows);

// Everything one screen write sends to the terminal: cursor saved, the
// colours set, each row piece placed and written as glyphs, colours reset,
// cursor restored. Empty when nothing of the text lands on the screen.
std::string ScreenSequence(uint16_t column, uint16_t row, const char* text, size_t length,
                           uint8_t attribute, uint16_t columns, uint16_t rows);
