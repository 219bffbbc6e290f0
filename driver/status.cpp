#include "driver/status.h"

#include "config/cfg_state.h"
#include "driver/driver_state.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kValueWidth = 50;
// The columns adjoin: label 1 to 25, arrow 26 to 30, value 31 to 80. A changed width must move the
// columns after it.
constexpr uint16_t kLabelColumn = 1;
constexpr uint16_t kArrowColumn = 26;
constexpr uint16_t kValueColumn = 31;

// PC text attributes: yellow on blue, green, magenta and cyan on black.
constexpr uint8_t kBannerAttribute = 0x1E;
constexpr uint8_t kLabelAttribute = 0x02;
constexpr uint8_t kArrowAttribute = 0x05;
constexpr uint8_t kValueAttribute = 0x03;
constexpr uint8_t kRefusalAttribute = 0x02;

constexpr char kArrow[] = " -=> ";
constexpr char kRefusalStart[] = "** Not enough FROM space for \"";
constexpr char kRefusalEnd[] = "\"!!";

}  // namespace

void ShowBanner(const ShortString<50>& id) {
  if (Cfg.WriteVidio) {
    String255 banner = "-*= ";
    banner.Append(id).Append(" =*-");
    ScreenWrite(1, 1, banner, kBannerAttribute);
  }
  if (Cfg.WriteStdout) {
    checked::StdWrite(" -*= ");
    checked::StdWrite(id);
    checked::StdWrite(" =*-");
    checked::StdLineEnd();
  }
}

void ShowStatusLine(const char* label, const char* value) {
  if (Cfg.WriteStdout) checked::StdWrite(label, kLabelWidth);
  if (Cfg.WriteVidio) {
    String255 screen_label;
    screen_label.Assign(label, kLabelWidth);
    ScreenWrite(kLabelColumn, Driver.ScreenRow, screen_label, kLabelAttribute);
  }
  if (Cfg.WriteVidio) ScreenWrite(kArrowColumn, Driver.ScreenRow, kArrow, kArrowAttribute);
  if (Cfg.WriteStdout) checked::StdWrite(kArrow);
  if (Cfg.WriteStdout) {
    checked::StdWrite(value);
    checked::StdLineEnd();
  }
  if (Cfg.WriteVidio) {
    String255 shown = value;
    ScreenWrite(kValueColumn, Driver.ScreenRow, PadRight(shown, kValueWidth, ' '), kValueAttribute);
  }
}

void ShowRefusal(const char* expansion) {
  if (Cfg.WriteVidio) {
    String255 message = kRefusalStart;
    message.Append(expansion).Append(kRefusalEnd);
    ScreenWrite(kLabelColumn, Driver.ScreenRow, message, kRefusalAttribute);
  }
  if (Cfg.WriteStdout) {
    checked::StdWrite(kRefusalStart);
    checked::StdWrite(expansion);
    checked::StdWrite(kRefusalEnd);
    checked::StdLineEnd();
  }
}

void AdvanceScreenRow() {
  // A screen of more rows than the 8-bit row can count wraps at the count's
  // end instead of running on to rows 0 and 1.
  uint16_t next = static_cast<uint16_t>(Driver.ScreenRow + 1);
  // With 25 rows, row 24 is followed by row 2, so row 25 is not used.
  if (ScreenRows() <= next || next > 255) next = kFirstStatusRow;
  Driver.ScreenRow = static_cast<uint8_t>(next);
}

String255 PadRight(const String255& text, uint8_t width, char fill) {
  // Signed, so that a text longer than `width` gives a negative shortfall instead of a huge one.
  int32_t shortfall = static_cast<int32_t>(width) - static_cast<int32_t>(text.Length());
  if (shortfall > 0) {
    String255 result = text;
    result.Append(FillText(fill, static_cast<uint8_t>(shortfall)));
    return result;
  }
  if (shortfall == 0) return text;
  // Too long: the last `width` characters stay.
  String255 result;
  // For 60 characters and width 50, the copy starts at offset 10.
  result.Assign(text.Text() + (text.Length() - width), width);
  return result;
}

String255 FillText(char ch, uint8_t n) {
  String255 result;
  for (uint8_t i = 0; i < n; ++i) result.Append(ch);
  return result;
}
