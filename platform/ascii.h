// ASCII letter case. Names of files, environment variables and switches
// fold only the letters 'a' to 'z' and 'A' to 'Z'; the configuration's texts
// fold code page 850 letters too (config/text_match.h). Freestanding.
#pragma once

constexpr char AsciiUpper(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
}
