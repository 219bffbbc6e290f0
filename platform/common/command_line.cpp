/*
 * Both functions rest on one scan that skips separators, measures a word and counts it, starting
 * again from the line's first character at each call.
 */
#include "platform/common/command_line.h"

namespace {

bool IsSeparator(char ch) {
  // The cast keeps characters from 128 up, negative where char is signed, from passing as
  // separators.
  return static_cast<uint8_t>(ch) <= 32;
}

// Finds argument `index` (1-based); on success sets its start and length.
bool FindArgument(const char* line, size_t length, uint16_t index, size_t& start, size_t& count) {
  uint16_t seen = 0;
  size_t i = 0;
  while (i < length) {
    while (i < length && IsSeparator(line[i])) ++i;
    if (i == length) break;
    size_t begin = i;
    while (i < length && !IsSeparator(line[i])) ++i;
    if (++seen == index) {
      start = begin;
      count = i - begin;
      return true;
    }
  }
  return false;
}

}  // namespace

// Asks for argument 1, 2 and so on until one is missing.
uint16_t CountArguments(const char* line, size_t length) {
  uint16_t count = 0;
  size_t start = 0;
  size_t n = 0;
  while (FindArgument(line, length, static_cast<uint16_t>(count + 1), start, n)) ++count;
  return count;
}

String255 ArgumentAt(const char* line, size_t length, uint16_t index) {
  String255 result;
  size_t start = 0;
  size_t count = 0;
  if (index > 0 && FindArgument(line, length, index, start, count))
    result.Assign(line + start, count);
  return result;
}
