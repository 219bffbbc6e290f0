// Loading a configuration text on the in-memory platform and describing the
// configuration state in one line, for the reader's and the dump's tests.
#pragma once

#include <string>

#include "config/cfg_reader.h"
#include "config/cfg_state.h"
#include "platform/fake/fake_platform.h"

namespace cfgtest {

// The program runs as C:\UTIL\QUIB.EXE with HOME=C:\HOME.
inline const char kVeskCfg[] = "C:\\HOME\\vesk\\QUIB.cfg";
inline const char kBesideCfg[] = "C:\\UTIL\\QUIB.cfg";

inline void Fresh(fake::Flavour flavour = fake::Flavour::kDos) {
  fake::ResetAll(flavour);
  fake::Platform().environment = {"HOME=C:\\HOME"};
}

// Runs ReadCfg; `result` receives its result when it returns. Gives the exit
// status when the program ended, -1 when ReadCfg returned.
inline int RunReadCfg(bool* result = nullptr) {
  return fake::Run([result] {
    bool read = ReadCfg();
    if (result != nullptr) *result = read;
  });
}

// A fresh platform with `text` as the configuration in the vesk directory,
// loaded; -1 when ReadCfg returned.
inline int Load(const std::string& text) {
  Fresh();
  fake::File(kVeskCfg) = text;
  return RunReadCfg();
}

// "[text]" for a present text, "~" for none.
inline std::string Box(const char* text) {
  return text == nullptr ? "~" : "[" + std::string(text) + "]";
}

// D default, H pad header, O/V the flags, R match>from per rule, P pattern.
inline std::string Describe() {
  std::string s = "D" + Box(Cfg.DefaultFrom) + " H" + Box(Cfg.PadHeader) + " O" +
                  (Cfg.WriteStdout ? "1" : "0") + " V" + (Cfg.WriteVidio ? "1" : "0");
  for (int i = 1; i <= Cfg.RuleCount; ++i)
    s += " R" + Box(Cfg.RuleMatch[i]) + ">" + Box(Cfg.RuleFrom[i]);
  for (int i = 1; i <= Cfg.PatternCount; ++i) s += " P" + Box(Cfg.Patterns[i]);
  return s;
}

}  // namespace cfgtest
