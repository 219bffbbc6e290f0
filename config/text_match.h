// Case folding, case-insensitive search and value extraction on
// zero-terminated texts. "None" is a null pointer, distinct from an empty
// text. Owned texts come from the platform's memory operations.
#pragma once

#include <stddef.h>
#include <stdint.h>

// ASCII letters and nine letter pairs of code page 850 fold into each other.
char LowerChar(char ch);
char UpperChar(char ch);

// The first place in `text` where `pattern` occurs, only the pattern's
// characters folded; none when either side is none or empty.
const char* StrPosCI(const char* text, const char* pattern);

// 1-based position of StrPosCI, 0 for none.
uint32_t PosCI(const char* text, const char* pattern);

// Whether `pattern` occurs at the very start of `text`, only the pattern's
// characters folded: StrPosCI(text, pattern) == text, without the search.
bool StartsWithCI(const char* text, const char* pattern);

// StrPosCI and PosCI for a text that lies, terminator included, inside a
// buffer ending just before `buffer_end`: the same results, found faster,
// since the search may read the buffer past the text's terminator. For the
// searches in a message.
const char* StrPosCIWithin(const char* text, const char* buffer_end, const char* pattern);
uint32_t PosCIWithin(const char* text, const char* buffer_end, const char* pattern);

// The end of a header: the first empty line of a text inside a buffer (the
// place of "\n\n", as StrPosCIWithin finds it) or, when it has none, its
// terminator; `buffer_end` when the buffer holds neither. Sixteen bytes at
// a time where the processor has the vector unit for it, otherwise as
// EmptyLineOrEndByWords, a machine word at a time.
const char* EmptyLineOrEnd(const char* text, const char* buffer_end);
const char* EmptyLineOrEndByWords(const char* text, const char* buffer_end);

// A new owned copy of the first `count` characters of `text`; none when
// `count` is 0.
char* OwnedCopy(const char* text, size_t count);

// A new owned copy of the characters strictly between the first `open` and
// the last `close` of `text`; none when nothing lies between them.
char* QuotedValue(const char* text, char open, char close);

// The first character of `text` that is not `ch`; none for none.
const char* SkipChar(const char* text, char ch);

// Releases the owned text in `slot`, stores `value` there and returns it.
char* ReplaceOwned(char*& slot, char* value);
