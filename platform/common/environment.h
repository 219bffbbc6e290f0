// Matching one environment entry ("NAME=value") against a name, by the rule
// of each build.
#pragma once

#include "platform/short_string.h"

enum class EnvRule {
  // The name upper-cased (ASCII) and cut to 31 characters; the entry must
  // begin with exactly that text and "=".
  kExactUpperCase,
  // The entry's name equals the name in any ASCII letter case.
  kAnyCase,
};

// The value part of `entry` when its name matches `name`, else none.
const char* EnvEntryValue(const char* entry, const char* name, EnvRule rule);
