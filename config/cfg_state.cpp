#include "config/cfg_state.h"

ShortString<50> CfgName = "Quib.Cfg";
char* DefaultFrom = nullptr;
bool DefaultIsBuiltIn = false;
const char FallbackFrom[] = "nobody@nowhere.invalid (Quib.Cfg Inaccessable)";
char CommentChar = ';';
const char DefaultPadHeader[] = "Message-ID: ";
char* PadHeader = nullptr;
bool WriteVidio = true;
bool WriteStdout = true;
uint8_t RuleCount = 0;
char* RuleMatch[kMaxRules + 1] = {};
char* RuleFrom[kMaxRules + 1] = {};
uint8_t PatternCount = 0;
char* Patterns[kMaxPatterns + 1] = {};
