// The status display: the banner, one status line per rewritten message and
// the refusal message, on standard output and at fixed screen positions.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

void ShowBanner(const ShortString<50>& id);

// A status line's label: the start of a header line, or the default's mark,
// filled up with blanks.
constexpr uint8_t kLabelWidth = 25;

// `label` holds exactly kLabelWidth characters (not terminated); `value` is
// zero-terminated.
void ShowStatusLine(const char* label, const char* value);
void ShowRefusal(const char* expansion);

// The driver's ScreenRow + 1, back to the first status row when it reaches
// the screen's row count.
void AdvanceScreenRow();

// `text` made exactly `width` characters: filled up with `fill`, or its
// first characters dropped.
String255 PadRight(const String255& text, uint8_t width, char fill);

// `n` copies of `ch`.
String255 FillText(char ch, uint8_t n);
