// Finding and reading the configuration file into the configuration state.
#pragma once

// Fills the configuration state; true when a file was opened and read to its
// end, false when none could be opened (the built-in default is installed).
bool ReadCfg();

// Splits a rule line at its first "::" separator into the match text and the
// From template (owned texts or none); true when the separator was there.
bool SplitQuotes(const char* line, char*& match, char*& from);
