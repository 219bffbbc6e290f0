// The rule index against the plain way of choosing a rule, one rule's text
// searched for after another: for every rule table and header, the same rule
// and the same first occurrence of its text.
//
// Input: texts separated by 0x1E bytes: the last is the header (zero bytes
// end it early, as they end the text in a message), the others are the
// rules' match texts (empty ones are rules without a match text; at most 65
// are taken).
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "config/cfg_state.h"
#include "config/rule_index.h"
#include "fuzz/plain_rule_choice.h"
#include "platform/fake/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> texts;
  for (size_t begin = 0;;) {
    size_t end = input.find('\x1e', begin);
    texts.push_back(input.substr(begin, end == std::string::npos ? end : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  std::string header = texts.back();
  texts.pop_back();
  if (texts.size() > kMaxRules) texts.resize(kMaxRules);

  fake::ResetAll();
  Cfg.RuleCount = static_cast<uint8_t>(texts.size());
  for (size_t i = 0; i < texts.size(); ++i)
    Cfg.RuleMatch[i + 1] = texts[i].empty() ? nullptr : texts[i].data();
  BuildRuleIndex();

  RuleHit hit = FirstRuleIn(header.c_str(), static_cast<uint32_t>(strlen(header.c_str())));
  RuleHit plain = PlainRuleChoice(header.c_str());
  if (hit.rule != plain.rule || hit.position != plain.position) {
    fprintf(stderr, "rule index broken: rule %u at %u, the plain way rule %u at %u\n", hit.rule,
            hit.position, plain.rule, plain.position);
    abort();
  }

  // The match texts belong to this function, not to the platform's memory.
  for (auto& match : Cfg.RuleMatch) match = nullptr;
  Cfg.RuleCount = 0;
  fake::ResetAll();
  return 0;
}
