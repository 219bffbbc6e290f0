// The terminal form of the text screen: attribute colours, the glyph of every
// byte, the rows a text takes, and the bytes of one whole write.
#include "platform/posix/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Bytes(const ScreenBytes& sequence) {
  return std::string(sequence.bytes, sequence.length);
}

TEST(ScreenText, AttributeColoursInTerminalOrder) {
  struct Case {
    uint8_t attribute;
    const char* sgr;
  };
  for (const Case& c : {
           Case{0x00, "\x1B[0;30;40m"},    // black on black
           Case{0x01, "\x1B[0;34;40m"},    // blue
           Case{0x02, "\x1B[0;32;40m"},    // green
           Case{0x03, "\x1B[0;36;40m"},    // cyan
           Case{0x04, "\x1B[0;31;40m"},    // red
           Case{0x05, "\x1B[0;35;40m"},    // magenta
           Case{0x06, "\x1B[0;33;40m"},    // brown
           Case{0x07, "\x1B[0;37;40m"},    // light grey
           Case{0x08, "\x1B[0;90;40m"},    // dark grey
           Case{0x0C, "\x1B[0;91;40m"},    // bright red
           Case{0x1E, "\x1B[0;93;44m"},    // yellow on blue
           Case{0x40, "\x1B[0;30;41m"},    // on red
           Case{0x70, "\x1B[0;30;47m"},    // black on light grey
           Case{0x8C, "\x1B[0;91;40;5m"},  // blinking bright red
           Case{0xFF, "\x1B[0;97;47;5m"},  // blinking white on light grey
       }) {
    EXPECT_EQ(std::string(AttributeSgr(c.attribute).Text()), c.sgr) << int{c.attribute};
  }
}

TEST(ScreenText, GlyphsOfThePcScreen) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
    const char* utf8;
  };
  for (const Case& c : {
           Case{0x00, U' ', " "},
           Case{0x01, U'\u263A', "\u263A"},  // smiling face
           Case{0x07, U'\u2022', "\u2022"},  // bullet
           Case{0x0A, U'\u25D9', "\u25D9"},
           Case{0x0D, U'\u266A', "\u266A"},  // note
           Case{0x1B, U'\u2190', "\u2190"},  // left arrow
           Case{0x1F, U'\u25BC', "\u25BC"},
           Case{0x20, U' ', " "},
           Case{'A', U'A', "A"},
           Case{0x7E, U'~', "~"},
           Case{0x7F, U'\u2302', "\u2302"},  // house
           Case{0x80, U'\u00C7', "\u00C7"},
           Case{0x81, U'\u00FC', "\u00FC"},
           Case{0x9F, U'\u0192', "\u0192"},
           Case{0xB0, U'\u2591', "\u2591"},
           Case{0xD5, U'\u0131', "\u0131"},
           Case{0xE1, U'\u00DF', "\u00DF"},
           Case{0xFE, U'\u25A0', "\u25A0"},
           Case{0xFF, U'\u00A0', "\u00A0"},
       }) {
    EXPECT_EQ(ScreenGlyph(c.byte), c.glyph) << int{c.byte};
    ScreenBytes out;
    out.Append('x');
    AppendGlyph(out, c.byte);
    EXPECT_EQ(Bytes(out), std::string("x") + c.utf8) << int{c.byte};
  }
}

// Whatever a message holds, the terminal sees no control character: every
// glyph is a printable character outside both control ranges and DEL.
TEST(ScreenText, NoByteBecomesAControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = ScreenGlyph(static_cast<uint8_t>(byte));
    EXPECT_GE(glyph, U' ') << byte;
    EXPECT_NE(glyph, U'\x7F') << byte;
    EXPECT_FALSE(glyph >= 0x80 && glyph <= 0x9F) << byte;
    EXPECT_LE(glyph, 0xFFFFu) << byte;
  }
}

TEST(ScreenText, TextWrapsAtTheRowEndAndStopsAtTheLastRow) {
  struct Case {
    const char* what;
    uint16_t column, row;
    uint8_t length;
    uint16_t columns, rows;
    std::vector<RowPiece> pieces;
  };
  const Case cases[] = {
      {"fits", 1, 1, 30, 80, 25, {{1, 1, 0, 30}}},
      {"ends at the last column", 31, 2, 50, 80, 25, {{2, 31, 0, 50}}},
      {"one past the row end", 31, 2, 51, 80, 25, {{2, 31, 0, 50}, {3, 1, 50, 1}}},
      {"three rows", 1, 2, 200, 80, 25, {{2, 1, 0, 80}, {3, 1, 80, 80}, {4, 1, 160, 40}}},
      {"narrow terminal", 31, 2, 50, 40, 25, {{2, 31, 0, 10}, {3, 1, 10, 40}}},
      {"cut at the screen end", 75, 24, 100, 80, 25, {{24, 75, 0, 6}, {25, 1, 6, 80}}},
      {"last cell", 80, 25, 5, 80, 25, {{25, 80, 0, 1}}},
      {"last row of the widest screen", 1, 65535, 100, 80, 65535, {{65535, 1, 0, 80}}},
      {"empty text", 1, 2, 0, 80, 25, {}},
      {"below the screen", 1, 26, 5, 80, 25, {}},
      {"row 0", 1, 0, 5, 80, 25, {}},
      {"column 0", 0, 2, 5, 80, 25, {}},
      {"right of the screen", 81, 2, 5, 80, 25, {}},
  };
  for (const Case& c : cases) {
    RowPieces split = SplitIntoRows(c.column, c.row, c.length, c.columns, c.rows);
    EXPECT_EQ(std::vector<RowPiece>(split.pieces, split.pieces + split.count), c.pieces) << c.what;
  }
}

TEST(ScreenText, OneWriteIsOneSequence) {
  EXPECT_EQ(Bytes(ScreenSequence(26, 3, " -=> ", 0x05, 80, 25)),
            "\x1B"
            "7\x1B[0;35;40m\x1B[3;26H -=> \x1B[0m\x1B"
            "8");
  // Wrapped, with an escape sequence in the text shown as glyphs.
  const char text[] = "ab\x1B[31m\x81";
  EXPECT_EQ(Bytes(ScreenSequence(79, 1, text, 0x1E, 80, 25)),
            "\x1B"
            "7\x1B[0;93;44m\x1B[1;79Hab\x1B[2;1H\u2190[31m\u00FC\x1B[0m\x1B"
            "8");
  EXPECT_EQ(Bytes(ScreenSequence(1, 26, "x", 0x02, 80, 25)), "");
}

// The most one write can send: the longest text, each character a glyph of
// three bytes in a row of its own with five-digit row numbers, in the longest
// colours. Every byte of it arrives.
TEST(ScreenText, LongestWriteArrivesWhole) {
  String255 text;
  while (text.Length() < kLongestScreenText) text.Append('\x01');  // U+263A
  std::string expected =
      "\x1B"
      "7\x1B[0;97;47;5m";
  for (unsigned row = 60000; row < 60000 + kLongestScreenText; ++row)
    expected += "\x1B[" + std::to_string(row) + ";1H\u263A";
  expected +=
      "\x1B[0m\x1B"
      "8";

  EXPECT_EQ(Bytes(ScreenSequence(1, 60000, text, 0xFF, 1, 65535)), expected);
}

}  // namespace
