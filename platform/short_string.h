// Length-counted texts of at most 255 characters, and the zero-terminated
// text primitives they are built from. Freestanding: no library runtime.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Number of characters before the terminator; none counts as empty.
constexpr size_t TextLength(const char* text) {
  size_t n = 0;
  if (text == nullptr) return 0;
  while (text[n] != '\0') ++n;
  return n;
}

// A text with a declared capacity. Assigning or appending more than fits
// keeps only the characters up to the capacity. The characters are always
// followed by a terminator, so Text() can be handed to zero-terminated users.
template <unsigned Capacity>
struct ShortString {
  static_assert(Capacity >= 1 && Capacity <= 255, "a short string holds 1 to 255 characters");

  uint8_t length = 0;
  char text[Capacity + 1] = {};

  constexpr ShortString() = default;
  constexpr ShortString(const char* value) { Assign(value); }  // NOLINT: literals convert
  template <unsigned Other>
  constexpr ShortString(const ShortString<Other>& value) {  // NOLINT: capacities convert
    Assign(value.text, value.length);
  }

  constexpr void Clear() {
    length = 0;
    text[0] = '\0';
  }
  constexpr void Assign(const char* value, size_t n) {
    Clear();
    Append(value, n);
  }
  constexpr void Assign(const char* value) { Assign(value, TextLength(value)); }
  template <unsigned Other>
  constexpr void Assign(const ShortString<Other>& value) {
    Assign(value.text, value.length);
  }

  constexpr ShortString& Append(const char* value, size_t n) {
    size_t room = Capacity - length;
    if (n > room) n = room;
    for (size_t i = 0; i < n; ++i) text[length + i] = value[i];
    length = static_cast<uint8_t>(length + n);
    text[length] = '\0';
    return *this;
  }
  constexpr ShortString& Append(const char* value) { return Append(value, TextLength(value)); }
  template <unsigned Other>
  constexpr ShortString& Append(const ShortString<Other>& value) {
    return Append(value.text, value.length);
  }
  constexpr ShortString& Append(char ch) { return Append(&ch, 1); }

  constexpr uint8_t Length() const { return length; }
  constexpr const char* Text() const { return text; }
  constexpr bool Empty() const { return length == 0; }
  constexpr char Last() const { return length == 0 ? '\0' : text[length - 1]; }

  // Same length and the same characters, case-sensitive.
  constexpr bool Equals(const char* other) const {
    size_t n = TextLength(other);
    if (n != length) return false;
    for (size_t i = 0; i < n; ++i)
      if (text[i] != other[i]) return false;
    return true;
  }
};

// The widest short string: paths, environment values, arguments.
using String255 = ShortString<255>;
