// Decimal and hexadecimal digits appended to a short string, most
// significant first, and the decimal text of a signed number. The error
// report, the configuration dump and the fatal-error lines write their
// numbers with these. Freestanding: no library runtime.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

// The decimal digits of `value`, with "0" in front until there are at least
// `min_digits` of them.
template <unsigned Capacity>
constexpr void AppendDecimal(ShortString<Capacity>& out, uint32_t value, unsigned min_digits = 1) {
  char digits[10] = {};
  unsigned count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (unsigned i = count; i < min_digits; ++i) out.Append('0');
  while (count > 0) out.Append(digits[--count]);
}

// Decimal text, "-" in front of a negative number, no padding.
constexpr ShortString<30> NumberText(int32_t n) {
  ShortString<30> text;
  if (n < 0) text.Append('-');
  // The magnitude as unsigned, so that the most negative number has one too.
  AppendDecimal(text, n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n));
  return text;
}

// The low `digits` hexadecimal digits of `value`, in upper case.
template <unsigned Capacity>
constexpr void AppendHex(ShortString<Capacity>& out, uint32_t value, unsigned digits) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (unsigned i = digits; i > 0; --i) out.Append(kHexDigits[(value >> ((i - 1) * 4)) & 15]);
}
