// The driver's state that lives for the whole run: the screen row of the
// next status line, the random generator, and what the From-line
// replacement decided for the message it worked on last.
#pragma once

#include <stdint.h>

// The row where the status lines start, and start again: the first below
// the banner.
constexpr uint8_t kFirstStatusRow = 2;

// What DoReplace made of one message.
enum class ReplaceOutcome : uint8_t {
  kNoFromLine,  // no "From: " in the scoped header: unchanged, silently
  kNoTemplate,  // no template, neither a rule's nor DefaultFrom: unchanged, silently
  kRefused,     // the expansion does not fit the old value: refusal message, unchanged
  kReplaced,    // the value replaced: status line
};

struct ReplaceDecision {
  ReplaceOutcome outcome = ReplaceOutcome::kNoFromLine;
  // The first rule whose match text occurs in the header; 0 for none.
  uint8_t rule = 0;
  // The template taken was DefaultFrom (no rule matched, or the rule that
  // matched has no From template).
  bool took_default = false;
  // A line feed ends the From line within the scoped header; without one
  // there is no room at all.
  bool has_space = false;
  // Index of the From value in HeaderBuffer, the old value's length (the
  // room) and the expansion's length (in ExpansionBuffer).
  uint32_t value_start = 0;
  uint32_t space = 0;
  uint32_t length = 0;
};

// A program that shows what a run would change without changing it
// (quib-preview) learns of every message here: the walker calls it after
// DoReplace has worked on the message at file position `position`, of
// `length` bytes, and before writing it back. A negative `length` is a
// length field that ends the packet's walk: `position` is the place just
// after it, and no message follows. The programs set none.
using MessageObserver = void (*)(uint32_t position, int32_t length);

struct DriverState {
  // The 1-based screen row of the next status line. It stays 8 bits wide:
  // AdvanceScreenRow starts again at the first row before it would wrap.
  uint8_t ScreenRow = kFirstStatusRow;
  // The random generator's 32-bit state, seeded once per run.
  uint32_t RandomState = 0;
  // DoReplace's decision for the message it worked on last.
  ReplaceDecision LastDecision{};
  // Called for every message DoReplace has worked on; none in the programs.
  MessageObserver Observer = nullptr;
};

// The driver's state; its default values are the state at the start.
extern DriverState Driver;
