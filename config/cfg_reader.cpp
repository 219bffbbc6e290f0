#include "config/cfg_reader.h"

#include "config/cfg_state.h"

// Placeholder until the configuration file is read.
bool ReadCfg() { return false; }

bool SplitQuotes(const char*, char*& match, char*& from) {
  match = nullptr;
  from = nullptr;
  return false;
}
