// The configuration reader on arbitrary bytes. After every read: no crash,
// at most 65 rules and 35 patterns, no owned text empty, no entry in use
// beyond the counts, the pad header present, and exactly the owned memory
// of the texts in use (nothing leaked). The state is also compared with a
// plain model of the file format written here: lines end at a carriage
// return (a line feed right after it belongs to the line end), Ctrl-Z ends
// the text, a line keeps its first 1024 characters, and the keyword, comment
// and rule lines fill the state as the format says.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "config/cfg_reader.h"
#include "config/cfg_state.h"
#include "platform/fake/fake_platform.h"

namespace {

const char kConfig[] = "C:\\HOME\\vesk\\QUIB.cfg";
constexpr size_t kLineLimit = 1024;

[[noreturn]] void Fail(const std::string& what) {
  fprintf(stderr, "configuration state broken: %s\n", what.c_str());
  abort();
}

// ---- The model -------------------------------------------------------------

using Text = std::optional<std::string>;  // an owned text; empty is none

struct Model {
  std::vector<std::pair<Text, Text>> rules;
  std::vector<std::string> patterns;
  Text default_from;
  std::string pad_header = "Message-ID: ";
  bool write_stdout = true;
  bool write_vidio = true;
};

Text Owned(const std::string& text) {
  return text.empty() ? Text() : Text(text);
}

// The lines as the reader sees them: zero-terminated, so a line ends at its
// first zero byte too.
std::vector<std::string> Lines(const std::string& file) {
  std::string text = file.substr(0, file.find('\x1a'));
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\r', begin);
    std::string line = text.substr(begin, end == std::string::npos ? end : end - begin);
    line = line.substr(0, kLineLimit);
    lines.push_back(line.substr(0, line.find('\0')));
    if (end == std::string::npos) break;
    begin = end + 1;
    if (begin < text.size() && text[begin] == '\n') ++begin;
  }
  return lines;
}

bool StartsWithKeyword(const std::string& line, const std::string& keyword) {
  if (line.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    char ch = line[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    if (ch != keyword[i]) return false;
  }
  return true;
}

// Between the first and the last double quote; none when nothing is.
Text Quoted(const std::string& line) {
  size_t first = line.find('"');
  size_t last = line.rfind('"');
  if (first == std::string::npos || last < first + 2) return Text();
  return Owned(line.substr(first + 1, last - first - 1));
}

Model ModelRead(const std::string& file) {
  Model model;
  for (const std::string& whole : Lines(file)) {
    std::string line = whole.substr(std::min(whole.find_first_not_of(' '), whole.size()));
    if (line.empty() || line[0] == ';') continue;
    Text value = Quoted(line);
    if (StartsWithKeyword(line, "DEFAULT")) {
      if (value) model.default_from = value;
    } else if (StartsWithKeyword(line, "PATTERN")) {
      if (value && model.patterns.size() < 35) model.patterns.push_back(*value);
    } else if (StartsWithKeyword(line, "WRITESTDOUT")) {
      if (value) model.write_stdout = (*value)[0] == 'Y' || (*value)[0] == 'y';
    } else if (StartsWithKeyword(line, "WRITEVIDIO")) {
      if (value) model.write_vidio = (*value)[0] == 'Y' || (*value)[0] == 'y';
    } else if (StartsWithKeyword(line, "PAD-HEADER")) {
      if (value) model.pad_header = *value;
    } else if (line[0] == '"' && model.rules.size() < 65) {
      std::pair<Text, Text> rule;
      size_t separator = value ? value->find("\"::\"") : std::string::npos;
      if (separator == std::string::npos) {
        rule.first = value;
      } else {
        rule.first = Owned(value->substr(0, separator));
        rule.second = Owned(value->substr(separator + 4));
      }
      if (rule.first && (*rule.first)[0] == '^') (*rule.first)[0] = '\n';
      model.rules.push_back(rule);
    }
  }
  return model;
}

// ---- The checks --------------------------------------------------------------

size_t owned_bytes = 0;

// An owned text of the state: never empty, counted for the memory check.
Text Held(const char* text, const char* what) {
  if (text == nullptr) return Text();
  if (text[0] == '\0') Fail(std::string("empty owned text: ") + what);
  std::string held(text);
  owned_bytes += held.size() + 1;
  return held;
}

void Expect(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

void CheckState(const Model& model) {
  owned_bytes = 0;
  Expect(Cfg.RuleCount <= kMaxRules, "rule count " + std::to_string(Cfg.RuleCount));
  Expect(Cfg.PatternCount <= kMaxPatterns, "pattern count " + std::to_string(Cfg.PatternCount));
  Expect(Cfg.RuleCount == model.rules.size(), "rule count " + std::to_string(Cfg.RuleCount) +
                                                  ", the file has " +
                                                  std::to_string(model.rules.size()));
  Expect(Cfg.PatternCount == model.patterns.size(),
         "pattern count " + std::to_string(Cfg.PatternCount) + ", the file has " +
             std::to_string(model.patterns.size()));
  for (int i = 1; i <= kMaxRules; ++i) {
    Text match = Held(Cfg.RuleMatch[i], "match text");
    Text from = Held(Cfg.RuleFrom[i], "From template");
    if (i > Cfg.RuleCount) {
      Expect(!match && !from, "rule entry in use beyond the count");
    } else {
      Expect(match == model.rules[i - 1].first, "match text of rule " + std::to_string(i));
      Expect(from == model.rules[i - 1].second, "From template of rule " + std::to_string(i));
    }
  }
  for (int i = 1; i <= kMaxPatterns; ++i) {
    Text pattern = Held(Cfg.Patterns[i], "pattern");
    if (i > Cfg.PatternCount) {
      Expect(!pattern, "pattern entry in use beyond the count");
    } else {
      Expect(pattern == model.patterns[i - 1], "pattern " + std::to_string(i));
    }
  }
  Expect(!Cfg.DefaultIsBuiltIn, "the built-in default after a readable file");
  Expect(Held(Cfg.DefaultFrom, "default") == model.default_from, "default From template");
  Expect(Cfg.PadHeader != nullptr, "no pad header");
  Expect(Held(Cfg.PadHeader, "pad header") == model.pad_header, "pad header");
  Expect(Cfg.WriteStdout == model.write_stdout, "WRITESTDOUT flag");
  Expect(Cfg.WriteVidio == model.write_vidio, "WRITEVIDIO flag");
  Expect(fake::Platform().memory_in_use == owned_bytes,
         "owned memory in use " + std::to_string(fake::Platform().memory_in_use) +
             ", the texts hold " + std::to_string(owned_bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  fake::ResetAll();
  fake::Platform().environment = {"HOME=C:\\HOME"};
  fake::Platform().files[kConfig] = file;

  bool read_whole = false;
  int status = fake::Run([&] { read_whole = ReadCfg(); });
  Expect(status == -1, "the program ended with status " + std::to_string(status));
  Expect(read_whole, "the file was not read");
  Expect(fake::Platform().stdout_bytes.empty(), "output while reading a readable file");
  CheckState(ModelRead(file));

  fake::ResetAll();
  return 0;
}
