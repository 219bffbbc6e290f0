// The status display: bytes on standard output, texts at screen positions,
// the flags that guard each piece, and the row the next status line takes.
#include "driver/status.h"
#include "driver/driver_state.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/cfg_state.h"
#include "platform/fake/fake_platform.h"

namespace {

using fake::ScreenText;

// The 25 characters fill columns 1 to 25, which is why the tests expect the arrow at column 26
// and, five characters later, the value at column 31.
const char kLabel[] = "Newsgroups: alt.test     ";  // 25 characters

// Neighbouring characters differ, so a cut one place off shows in a comparison:
// Value(51).substr(1) starts with B, not A. The letters repeat after 26, so a shift by exactly 26
// would not show.
std::string Value(size_t length) {
  std::string value;
  for (size_t i = 0; i < length; ++i) value += static_cast<char>('A' + i % 26);
  return value;
}

class StatusTest : public ::testing::Test {
 protected:
  // The reset comes first because ScreenStartUp works on the fake platform's state. Tests that
  // call ResetAll again themselves go on without a second ScreenStartUp, except through Rows.
  void SetUp() override {
    fake::ResetAll(fake::Flavour::kOs2);
    ScreenStartUp();
  }
  const std::string& Out() { return fake::Platform().stdout_bytes; }
  const std::vector<ScreenText>& Screen() { return fake::Platform().screen; }
};

TEST_F(StatusTest, BannerOnBothChannels) {
  // Standard output gets a leading space and a line end around the banner. The screen text has
  // neither and starts in the first cell, row 1, which the status lines leave alone because they
  // begin at row 2.
  ShowBanner("Vesk! Quib! [OS2] 1.5");
  EXPECT_EQ(Out(), " -*= Vesk! Quib! [OS2] 1.5 =*-\r\n");
  EXPECT_EQ(Screen(), (std::vector<ScreenText>{{1, 1, "-*= Vesk! Quib! [OS2] 1.5 =*-", 0x1E}}));
}

TEST_F(StatusTest, StatusLineShowsTheValueWholeAndItsLast50OnScreen) {
  struct Case {
    size_t length;
    std::string screen_value;
  };
  const std::string v300 = Value(300);
  // The screen field is 50 cells wide: a shorter value is filled up with spaces and a longer one
  // keeps its end. With 300 characters the screen sees only the first 255, so its last 50 start at
  // 255 - 50 = 205 and not at 250.
  for (const Case& c :
       {Case{0, std::string(50, ' ')}, Case{10, Value(10) + std::string(40, ' ')},
        Case{49, Value(49) + " "}, Case{50, Value(50)}, Case{51, Value(51).substr(1)},
        Case{60, Value(60).substr(10)}, Case{300, v300.substr(205, 50)}}) {
    fake::ResetAll(fake::Flavour::kOs2);
    // A row other than the starting one proves that the three pieces take their row from
    // Driver.ScreenRow. The check at the end of the loop shows that the call leaves it alone;
    // moving on is the work of AdvanceScreenRow.
    Driver.ScreenRow = 7;
    std::string value = Value(c.length);
    ShowStatusLine(kLabel, value.c_str());
    EXPECT_EQ(Out(), std::string(kLabel) + " -=> " + value + "\r\n") << c.length;
    EXPECT_EQ(Screen(), (std::vector<ScreenText>{
                            {1, 7, kLabel, 2}, {26, 7, " -=> ", 5}, {31, 7, c.screen_value, 3}}))
        << c.length;
    EXPECT_EQ(Driver.ScreenRow, 7);
  }
}

TEST_F(StatusTest, StatusLinePiecesComeInOrder) {
  // Each pass-on of standard output notes how many screen writes came before.
  std::vector<std::pair<uint32_t, size_t>> order;
  // Returning 0 lets the call go through, so the hook only watches. It captures a local by
  // reference and is therefore good only while this test runs.
  fake::Platform().inject = [&order](const fake::Call& call) {
    if (call.op == fake::Op::kStdOut)
      order.emplace_back(call.count, fake::Platform().screen.size());
    return 0;
  };
  ShowStatusLine(kLabel, "abc");
  // Read as bytes sent and screen writes already made: the label goes to standard output first,
  // then label and arrow to the screen, then arrow, value and line end to standard output. The
  // value reaches the screen last, as the third write.
  EXPECT_EQ(order, (std::vector<std::pair<uint32_t, size_t>>{{25, 0}, {5, 2}, {3, 2}, {2, 2}}));
  EXPECT_EQ(Screen().size(), 3u);
}

// The carriage return, 0x01 and 0x7F must come through both channels unchanged; the recorded
// screen text holds the raw bytes.
TEST_F(StatusTest, LabelBytesAreNotFiltered) {
  const char label[] = "X-Odd:\r\x01\x7f                ";  // 25 characters
  ShowStatusLine(label, "v");
  EXPECT_EQ(Out(), std::string(label) + " -=> v\r\n");
  EXPECT_EQ(Screen()[0].text, std::string(label));
}

TEST_F(StatusTest, RefusalOnBothChannelsCutTo255OnScreen) {
  Driver.ScreenRow = 5;
  ShowRefusal("Ann <ann@example.org>");
  EXPECT_EQ(Out(), "** Not enough FROM space for \"Ann <ann@example.org>\"!!\r\n");
  EXPECT_EQ(Screen(), (std::vector<ScreenText>{
                          {1, 5, "** Not enough FROM space for \"Ann <ann@example.org>\"!!", 2}}));

  fake::ResetAll(fake::Flavour::kOs2);
  std::string long_value = Value(300);
  ShowRefusal(long_value.c_str());
  EXPECT_EQ(Out(), "** Not enough FROM space for \"" + long_value + "\"!!\r\n");
  std::string shown = "** Not enough FROM space for \"" + long_value;
  ASSERT_EQ(Screen().size(), 1u);
  // The words before the value take 30 characters, so 225 characters of the value fit into 255.
  // The closing quote and the exclamation marks are lost on the screen but still stand on standard
  // output.
  EXPECT_EQ(Screen()[0].text, shown.substr(0, 255));
  EXPECT_EQ(Driver.ScreenRow, 2);
}

TEST_F(StatusTest, EachChannelFollowsItsOwnFlag) {
  struct Case {
    bool write_stdout;
    bool write_vidio;
    size_t stdout_size;
    size_t screen_writes;
  };
  // The status line sends 25 + 5 + 1 + 2 bytes. The refusal sends 36: 30 before the value, 1 for
  // the value, 3 for the quote and exclamation marks, 2 for the line end. On the screen they make
  // three writes and one.
  for (const Case& c : {Case{false, false, 0, 0}, Case{true, false, 25 + 5 + 1 + 2 + 36, 0},
                        Case{false, true, 0, 4}}) {
    fake::ResetAll(fake::Flavour::kOs2);
    Cfg.WriteStdout = c.write_stdout;
    Cfg.WriteVidio = c.write_vidio;
    ShowStatusLine(kLabel, "v");
    ShowRefusal("e");
    EXPECT_EQ(Out().size(), c.stdout_size) << c.write_stdout << c.write_vidio;
    EXPECT_EQ(Screen().size(), c.screen_writes) << c.write_stdout << c.write_vidio;
  }
}

TEST_F(StatusTest, DosScreenShowsNothing) {
  fake::ResetAll(fake::Flavour::kDos);
  ShowBanner("Vesk! Quib! [DOS] 1.5");
  ShowStatusLine(kLabel, "v");
  EXPECT_EQ(Out(), " -*= Vesk! Quib! [DOS] 1.5 =*-\r\n" + std::string(kLabel) + " -=> v\r\n");
  EXPECT_TRUE(Screen().empty());
}

// The rows that consecutive status lines take, for a screen of `rows` rows.
std::vector<int> Rows(fake::Flavour flavour, uint16_t rows, int lines) {
  fake::ResetAll(flavour);
  // The height has to be set after the reset and before ScreenStartUp, or the rows would be
  // counted for another screen.
  fake::Platform().terminal_rows = rows;
  ScreenStartUp();
  std::vector<int> taken;
  for (int i = 0; i < lines; ++i) {
    // The row is noted before it advances, so the list begins with the row the first status line
    // would take.
    taken.push_back(Driver.ScreenRow);
    AdvanceScreenRow();
  }
  return taken;
}

std::vector<int> Cycle(int first, int last, int lines) {
  std::vector<int> rows;
  for (int i = 0; i < lines; ++i) rows.push_back(first + i % (last - first + 1));
  return rows;
}

TEST_F(StatusTest, RowsRunFromTwoToTheLastButOneAndWrap) {
  // The DOS flavour uses rows 2 to 24 even though the terminal reports 0 rows, while the other
  // flavour with 0 rows stays on row 2.
  EXPECT_EQ(Rows(fake::Flavour::kDos, 0, 50), Cycle(2, 24, 50));
  EXPECT_EQ(Rows(fake::Flavour::kOs2, 25, 50), Cycle(2, 24, 50));
  EXPECT_EQ(Rows(fake::Flavour::kOs2, 50, 100), Cycle(2, 49, 100));
  for (uint16_t rows : {0, 1, 2, 3}) EXPECT_EQ(Rows(fake::Flavour::kOs2, rows, 5), Cycle(2, 2, 5));
  // More rows than the row number can count: it wraps instead of running on to
  // rows 0 and 1.
  EXPECT_EQ(Rows(fake::Flavour::kOs2, 300, 600), Cycle(2, 255, 600));
}

TEST_F(StatusTest, PadRightFillsOrKeepsTheLastCharacters) {
  EXPECT_TRUE(PadRight("abc", 6, '.').Equals("abc..."));
  EXPECT_TRUE(PadRight("abcdef", 6, '.').Equals("abcdef"));
  // A text that is too long loses its beginning, not its end, which is how a status value comes to
  // show its last characters.
  EXPECT_TRUE(PadRight("abcdefgh", 3, '.').Equals("fgh"));
  EXPECT_TRUE(PadRight("abc", 0, '.').Equals(""));
  EXPECT_TRUE(FillText('-', 0).Equals(""));
  EXPECT_EQ(FillText('-', 255).Length(), 255);
}

}  // namespace
