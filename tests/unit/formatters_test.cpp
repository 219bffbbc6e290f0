// Date, time and number texts of the error report.
#include "report/formatters.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_platform.h"

namespace {

// Checks the report's text helpers against written-out results. The clock cases put a moment into
// the fake platform's `now`, the state the getters answer from, and call ResetAll before the first
// one is set. The hex, number, ordinal, padding and name cases need no such setup. Texts come back
// as ShortStrings of differing capacity, so this template turns each into a std::string by its
// stored length before comparing.
template <unsigned Capacity>
std::string Str(const ShortString<Capacity>& text) {
  return std::string(text.Text(), text.Length());
}

// Changes the hour and minute only; the date fields stay as they were, so call it after ResetAll,
// not before.
void SetHour(uint8_t hour, uint8_t minute = 0) {
  fake::Platform().now.hour = hour;
  fake::Platform().now.minute = minute;
}

TEST(ClockGetterTest, TwelveHourClockAndMeridiem) {
  struct Case {
    uint8_t hour;
    uint8_t hour12;
    bool pm;
  };
  // Both sides of midnight and noon: hour 0 reads as 12 am, 12 stays 12 but turns pm, and 13
  // becomes 1 pm.
  for (const Case& c :
       {Case{0, 12, false}, Case{1, 1, false}, Case{9, 9, false}, Case{11, 11, false},
        Case{12, 12, true}, Case{13, 1, true}, Case{23, 11, true}}) {
    fake::ResetAll();
    SetHour(c.hour);
    EXPECT_EQ(GetHour(), c.hour);
    // The cast prints a number on failure; a uint8_t would be streamed as a character.
    EXPECT_EQ(GetHour12(), c.hour12) << "hour " << int(c.hour);
    EXPECT_EQ(IsPm(), c.pm) << "hour " << int(c.hour);
  }
}

TEST(ClockGetterTest, EachGetterAsksTheClockAnew) {
  fake::ResetAll();
  fake::Platform().now = DateTime{1999, 12, 31, 5, 23, 59, 30, 0};
  EXPECT_EQ(GetYear(), 1999);
  EXPECT_EQ(GetMonth(), 12);
  EXPECT_EQ(GetDay(), 31);
  EXPECT_EQ(GetWeekday(), 5);
  EXPECT_EQ(GetMinute(), 59);
  // No ResetAll here: a getter that remembered its first answer would still say 1999.
  fake::Platform().now = DateTime{2000, 1, 1, 6, 0, 0, 0, 0};
  EXPECT_EQ(GetYear(), 2000);
  EXPECT_EQ(GetMonth(), 1);
  EXPECT_EQ(GetDay(), 1);
  EXPECT_EQ(GetWeekday(), 6);
  EXPECT_EQ(GetHour12(), 12);
  EXPECT_FALSE(IsPm());
}

TEST(HexTest, DigitsMostSignificantFirst) {
  EXPECT_EQ(Str(HexByte(0x00)), "00");
  EXPECT_EQ(Str(HexByte(0x0A)), "0A");
  EXPECT_EQ(Str(HexByte(0xF1)), "F1");
  EXPECT_EQ(Str(HexWord(0x012F)), "012F");
  EXPECT_EQ(Str(HexWord(0xBEEF)), "BEEF");
  // Zeros must survive inside the text as well as in front: the halves are 0012 and 012F.
  EXPECT_EQ(Str(HexLong(0x0012012F)), "0012012F");
  EXPECT_EQ(Str(HexLong(0x0000ABCD)), "0000ABCD");
  EXPECT_EQ(Str(HexLong(0)), "00000000");
  EXPECT_EQ(Str(HexLong(0xFEDCBA98)), "FEDCBA98");
  EXPECT_EQ(HiWord(0x12345678), 0x1234);
  EXPECT_EQ(LoWord(0x12345678), 0x5678);
}

TEST(NumberTextTest, DecimalWithoutPadding) {
  EXPECT_EQ(Str(NumberText(0)), "0");
  EXPECT_EQ(Str(NumberText(7)), "7");
  EXPECT_EQ(Str(NumberText(2023)), "2023");
  EXPECT_EQ(Str(NumberText(-5)), "-5");
  EXPECT_EQ(Str(NumberText(-112)), "-112");
  EXPECT_EQ(Str(NumberText(INT32_MAX)), "2147483647");
  // The magnitude 2147483648 does not fit in an int32_t, so negating the value first would
  // overflow.
  EXPECT_EQ(Str(NumberText(INT32_MIN)), "-2147483648");
}

TEST(OrdinalTextTest, EveryDayOfAMonth) {
  const char* suffixes[32] = {};
  // Days 11, 12 and 13 keep this "th", although they end in 1, 2 and 3.
  for (int day = 1; day <= 31; ++day) suffixes[day] = "th";
  suffixes[1] = suffixes[21] = suffixes[31] = "st";
  suffixes[2] = suffixes[22] = "nd";
  suffixes[3] = suffixes[23] = "rd";
  for (int day = 1; day <= 31; ++day)
    EXPECT_EQ(Str(OrdinalText(day)), std::to_string(day) + suffixes[day]);
  // Outside the days of a month the last digit still decides, with the sign ignored: -2 takes
  // "nd".
  EXPECT_EQ(Str(OrdinalText(0)), "0th");
  EXPECT_EQ(Str(OrdinalText(101)), "101st");
  EXPECT_EQ(Str(OrdinalText(-2)), "-2nd");
}

TEST(ZeroPadTextTest, ZerosInFrontUpToTheWidth) {
  EXPECT_EQ(Str(ZeroPadText(7, 2)), "07");
  EXPECT_EQ(Str(ZeroPadText(0, 2)), "00");
  EXPECT_EQ(Str(ZeroPadText(59, 2)), "59");
  // The width is a minimum, so longer numbers are not cut.
  EXPECT_EQ(Str(ZeroPadText(123, 2)), "123");
  EXPECT_EQ(Str(ZeroPadText(5, 0)), "5");
  EXPECT_EQ(Str(ZeroPadText(42, 30)), std::string(28, '0') + "42");
  // Padding stops at 30 characters, 28 zeros and two digits, whatever larger width is asked.
  EXPECT_EQ(Str(ZeroPadText(42, 200)), std::string(28, '0') + "42");
}

TEST(NameTableTest, MonthsWeekdaysAndMeridiem) {
  // Months are indexed from 1, weekdays from 0 for Sunday.
  EXPECT_EQ(Str(MonthNames[1]), "January");
  EXPECT_EQ(Str(MonthNames[3]), "March");
  EXPECT_EQ(Str(MonthNames[9]), "September");
  EXPECT_EQ(Str(MonthNames[12]), "December");
  EXPECT_EQ(Str(WeekdayNames[0]), "Sunday");
  EXPECT_EQ(Str(WeekdayNames[2]), "Tuesday");
  EXPECT_EQ(Str(WeekdayNames[3]), "Wednesday");
  EXPECT_EQ(Str(WeekdayNames[6]), "Saturday");
  EXPECT_EQ(Str(MeridiemNames[0]), "am");
  EXPECT_EQ(Str(MeridiemNames[1]), "pm");
}

}  // namespace
