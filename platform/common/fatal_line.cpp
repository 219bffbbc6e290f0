#include "platform/common/fatal_line.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(String255& out, uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out.Append(kHexDigits[(value >> shift) & 15]);
}

void AppendDecimal(String255& out, uint32_t value, int min_digits) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = n; i < min_digits; ++i) out.Append('0');
  while (n > 0) out.Append(digits[--n]);
}

}  // namespace

String255 DosFatalLine(int32_t code, uint32_t address) {
  String255 line = "Runtime error ";
  AppendDecimal(line, static_cast<uint32_t>(code) & 0xFFFFu, 3);
  line.Append(" at ");
  AppendHex(line, address >> 16, 4);
  line.Append(':');
  AppendHex(line, address & 0xFFFFu, 4);
  line.Append(".\r\n");
  return line;
}

String255 Os2FatalLine(int32_t code, uint32_t address) {
  String255 line = "Runtime error ";
  if (code < 0) line.Append('-');
  AppendDecimal(line, code < 0 ? 0u - static_cast<uint32_t>(code) : static_cast<uint32_t>(code), 1);
  line.Append(" at ");
  AppendHex(line, address, 8);
  line.Append(" TID=1.\r\n");
  return line;
}
