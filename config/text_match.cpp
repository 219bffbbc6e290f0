#include "config/text_match.h"

// Placeholder bodies; the text matching helpers replace them.
char LowerChar(char ch) { return ch; }
char UpperChar(char ch) { return ch; }
const char* StrPosCI(const char*, const char*) { return nullptr; }
uint32_t PosCI(const char*, const char*) { return 0; }
char* OwnedCopy(const char*, size_t) { return nullptr; }
char* QuotedValue(const char*, char, char) { return nullptr; }
const char* SkipChar(const char* text, char) { return text; }
char* ReplaceOwned(char*& slot, char* value) { return slot = value; }
