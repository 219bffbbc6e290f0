#include "platform/posix/screen_text.h"

#include "platform/number_text.h"

namespace {

// The pictures a PC text screen shows for bytes 0x00-0x1F; 0x00 shows as a
// blank cell.
constexpr char32_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
};

constexpr char32_t kDeleteGlyph = 0x2302;  // 0x7F

// Code page 850, bytes 0x80-0xFF.
constexpr char32_t kCodePage850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // 0xB0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // 0xD0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // 0xE0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // 0xE8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

constexpr char kEscape = '\x1B';

// The PC palette orders its colour bits blue, green, red; the terminal's
// colour numbers order them red, green, blue.
unsigned TerminalColour(unsigned pc_colour) {
  return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
}

void AppendUtf8(ScreenBytes& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.Append(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.Append(static_cast<char>(0xC0 | (code_point >> 6)));
    out.Append(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.Append(static_cast<char>(0xE0 | (code_point >> 12)));
    out.Append(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.Append(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace

ShortString<kLongestSgr> AttributeSgr(uint8_t attribute) {
  unsigned foreground = TerminalColour(attribute & 7) + ((attribute & 0x08) != 0 ? 90 : 30);
  unsigned background = TerminalColour((attribute >> 4) & 7) + 40;
  ShortString<kLongestSgr> sgr = "\x1B[0;";
  AppendDecimal(sgr, foreground);
  sgr.Append(';');
  AppendDecimal(sgr, background);
  if ((attribute & 0x80) != 0) sgr.Append(";5");
  sgr.Append('m');
  return sgr;
}

char32_t ScreenGlyph(uint8_t byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return kDeleteGlyph;
  if (byte < 0x80) return byte;
  return kCodePage850[byte - 0x80];
}

void AppendGlyph(ScreenBytes& out, uint8_t byte) {
  AppendUtf8(out, ScreenGlyph(byte));
}

RowPieces SplitIntoRows(uint16_t column, uint16_t row, uint8_t length, uint16_t columns,
                        uint16_t rows) {
  RowPieces pieces;
  if (column < 1 || column > columns || row < 1) return pieces;
  size_t first = 0;
  // Counted in 32 bits, so that the last row of a 65535-row screen ends the
  // loop instead of wrapping round to row 0.
  for (uint32_t at_row = row; first < length && at_row <= rows; ++at_row) {
    size_t room = static_cast<size_t>(columns - column + 1);
    size_t count = length - first < room ? length - first : room;
    pieces.pieces[pieces.count++] = {static_cast<uint16_t>(at_row), column, first, count};
    first += count;
    column = 1;
  }
  return pieces;
}

ScreenBytes ScreenSequence(uint16_t column, uint16_t row, const String255& text, uint8_t attribute,
                           uint16_t columns, uint16_t rows) {
  ScreenBytes out;
  RowPieces pieces = SplitIntoRows(column, row, text.Length(), columns, rows);
  if (pieces.count == 0) return out;
  out.Append(kEscape);
  out.Append('7');
  ShortString<kLongestSgr> sgr = AttributeSgr(attribute);
  out.Append(sgr.Text(), sgr.Length());
  for (size_t p = 0; p < pieces.count; ++p) {
    const RowPiece& piece = pieces.pieces[p];
    ShortString<kLongestCursorMove> move = "\x1B[";
    AppendDecimal(move, piece.row);
    move.Append(';');
    AppendDecimal(move, piece.column);
    move.Append('H');
    out.Append(move.Text(), move.Length());
    for (size_t i = 0; i < piece.count; ++i)
      AppendGlyph(out, static_cast<uint8_t>(text.Text()[piece.first + i]));
  }
  out.Append("\x1B[0m", 4);
  out.Append(kEscape);
  out.Append('8');
  return out;
}
