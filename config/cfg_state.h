// The configuration state: filled once by ReadCfg, read-only afterwards.
// Owned texts are zero-terminated copies from the platform's memory; none (a
// null pointer) and empty mean the same thing.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

constexpr uint8_t kMaxRules = 65;
constexpr uint8_t kMaxPatterns = 35;

// Path of the configuration file that is opened (or tried).
extern ShortString<50> CfgName;

// The From template for messages that no rule matches; an owned text, none,
// or FallbackFrom (then DefaultIsBuiltIn is set).
extern char* DefaultFrom;
extern bool DefaultIsBuiltIn;

// The From template used when no configuration file can be read. Static,
// never released.
extern const char FallbackFrom[];

// A line whose first non-blank character is this one is a comment.
extern char CommentChar;

// Name of the header line that absorbs leftover blanks: an owned text, set
// to DefaultPadHeader when the file gives none.
extern const char DefaultPadHeader[];
extern char* PadHeader;

// Output channels of the status lines.
extern bool WriteVidio;
extern bool WriteStdout;

// Rules 1..RuleCount: the match text (a leading '^' of the file stored as a
// line feed) and the From template, each an owned text or none. Index 0 is
// unused.
extern uint8_t RuleCount;
extern char* RuleMatch[kMaxRules + 1];
extern char* RuleFrom[kMaxRules + 1];

// Placeholder patterns 1..PatternCount, owned texts.
extern uint8_t PatternCount;
extern char* Patterns[kMaxPatterns + 1];
