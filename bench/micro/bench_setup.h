// What the micro benchmarks share: configurations loaded through ReadCfg on
// the in-memory platform, and messages put into HeaderBuffer as the walker
// puts them.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The benchmark configuration of bench/bench.cfg (20 rules, 2 patterns, a
// default) cut or grown to `rules` rules: fewer keep the first ones, more
// put rules for groups that no message names in front of them, so every
// message scans them first. `patterns` above 2 adds patterns whose
// placeholders occur in no template.
std::string ConfigText(int rules, int patterns = 2);

// Resets the program's state and the in-memory platform, with `text` as the
// configuration file in the base directory. Standard output is buffered, as
// for a file.
void ResetWithConfig(const std::string& text);

// ResetWithConfig and ReadCfg.
void LoadConfig(const std::string& text);

// Forgets what standard output and the platform's call log have collected,
// now and then, so a long benchmark does not grow them without end.
void TrimCaptures();

// Messages as the packet generator makes them (news and letters mixed).
std::vector<std::string> TypicalMessages(int count);

// Fills HeaderBuffer with `message` the way the walker does: zeros and the
// whole message when it is shorter than 8192 bytes, its first 8193 bytes
// otherwise.
void PutMessage(const std::string& message);

// A typical news header of about 900 characters, zero-terminated, as
// DoReplace scopes it (without the empty line).
extern const char kTypicalHeader[];

}  // namespace bench
