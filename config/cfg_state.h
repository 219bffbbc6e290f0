// The configuration state: filled once by ReadCfg, read-only afterwards.
// Owned texts are zero-terminated copies from the platform's memory; none (a
// null pointer) and empty mean the same thing.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

constexpr uint8_t kMaxRules = 65;
constexpr uint8_t kMaxPatterns = 35;

// The From template used when no configuration file can be read. Static,
// never released. Its spelling is the program's own and stays as it is.
extern const char FallbackFrom[];

// The pad header when the file names none.
extern const char DefaultPadHeader[];

struct CfgState {
  // Path of the configuration file that is opened (or tried).
  ShortString<50> CfgName = "Quib.Cfg";

  // The From template for messages that no rule matches; an owned text,
  // none, or FallbackFrom (then DefaultIsBuiltIn is set).
  char* DefaultFrom = nullptr;
  bool DefaultIsBuiltIn = false;

  // A line whose first non-blank character is this one is a comment.
  char CommentChar = ';';

  // Name of the header line that absorbs leftover blanks: an owned text,
  // set to DefaultPadHeader when the file gives none.
  char* PadHeader = nullptr;

  // Output channels of the status lines.
  bool WriteVidio = true;
  bool WriteStdout = true;

  // Rules 1..RuleCount: the match text (a leading '^' of the file stored as
  // a line feed) and the From template, each an owned text or none. Index 0
  // is unused.
  uint8_t RuleCount = 0;
  char* RuleMatch[kMaxRules + 1] = {};
  char* RuleFrom[kMaxRules + 1] = {};

  // Placeholder patterns 1..PatternCount, owned texts.
  uint8_t PatternCount = 0;
  char* Patterns[kMaxPatterns + 1] = {};
};

// The configuration; its default values are the state before ReadCfg.
extern CfgState Cfg;

// Gives back every owned text of the configuration (the built-in default is
// static and stays) and puts the state back to its start.
void ReleaseCfg();
