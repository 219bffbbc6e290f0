// Everything the program logic takes from the system. driver/, config/ and
// report/ reach the system only through these declarations.
//
// File and console operations come in two kinds, and the kind is part of the
// name at every call site:
//   tested::  a failure leaves a pending error number; the caller takes it
//             right after the call, with .Take() on the operation's result
//             (the compiler refuses a dropped result), and decides what to do.
//   checked:: a failure is a fatal run-time error: the program ends through
//             the exit chain with the error number as its exit code
//             (100 short read, 101 failed or short write, 203 no memory,
//             the system's error number otherwise).
// While an error is pending, every further file and text operation does
// nothing; a checked operation then ends the program with the pending number.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/short_string.h"

// ---- The program -------------------------------------------------------------

// The program's body, which the platform's start-up calls once it is ready:
// one straight run from start to exit; never returns.
[[noreturn]] void ProgramMain();

// Puts the state of every module of the logic back to its start, as it is
// before ProgramMain, giving back the configuration's owned texts first: for
// an environment that runs the program more than once in one process (the
// in-memory platform).
void ResetProgramState();

// ---- Termination -----------------------------------------------------------

// An exit handler. The slot holds at most one; a handler that wants the chain
// to go on puts back the handler it displaced.
using ExitHandler = void (*)();

struct TerminationState {
  // The exit-handler slot. At every end of the program, while it holds a
  // handler, the termination path empties it, clears the pending error and
  // calls the handler.
  ExitHandler ExitHandlerSlot = nullptr;
  // The code the process ends with; for a fatal run-time error, its number.
  int32_t ExitCode = 0;
  // Non-zero exactly while the program ends because of a fatal run-time
  // error: the place of the failing call.
  uint32_t ErrorAddress = 0;
};

// The termination's state; its default values are the state at the start.
extern TerminationState Termination;

// Ends the program with the given code: the exit chain runs, then the
// process ends. Standard output is passed on first; if that fails, the end
// becomes fatal run-time error 101.
[[noreturn]] void Halt(int32_t code);

// ---- Identification, environment, command line -----------------------------

// The program identification text of this build, for example
// "Vesk! Quib! [DOS] 1.5".
const char* ProgramIdentification();

// The value of the environment entry named `name`, empty when none matches.
String255 EnvValue(const char* name);

// The full path of the running program file.
String255 ProgramPath();

// Command-line arguments: runs of characters between separators, where every
// character from 0 to 32 separates and quotes mean nothing. 1-based.
uint16_t ArgCount();
String255 ArgText(uint16_t index);

// ---- Clock -----------------------------------------------------------------

struct DateTime {
  uint16_t year;       // full year
  uint8_t month;       // 1..12
  uint8_t day;         // 1..31
  uint8_t weekday;     // 0 = Sunday .. 6
  uint8_t hour;        // 0..23
  uint8_t minute;      // 0..59
  uint8_t second;      // 0..59
  uint8_t hundredths;  // 0..99
};

// The current local date and time, asked anew at every call.
DateTime CurrentDateTime();

// The seed of the random generator, taken once per run.
uint32_t ClockSeed();

// ---- Directory search ------------------------------------------------------

// True when a directory search for `path` finds an entry of any kind,
// directories included; '*' and '?' in the last component are wildcards.
bool DirectorySearchFinds(const String255& path);

// ---- Files -----------------------------------------------------------------

// A file opened for byte access. The platform keeps its position and, from
// the first end test on, its size.
struct ByteFile {
  int32_t handle = -1;
  uint32_t position = 0;
  uint32_t size = 0;
  bool size_known = false;
};

// A text file: read through a caller-given buffer, or written line by line.
struct TextFile {
  int32_t handle = -1;
  char* buffer = nullptr;  // read buffer, lent by the caller
  uint32_t size = 0;       // capacity of the read buffer
  uint32_t next = 0;       // next unread character in the buffer
  uint32_t filled = 0;     // characters in the buffer
  uint32_t position = 0;   // where in the file the next read or write goes
};

// The open mode used for existing files opened for byte access: the access
// byte of the DOS open call (0 read, 1 write, 2 read and write) with its
// sharing bits. Text files do not use it.
void SetOpenMode(uint8_t mode);

// Returns the pending error number (0 when none) and clears it.
int32_t TakeError();

// What a tested operation returns: the duty to take, at once, the error it
// may have left pending. The compiler refuses a call that drops it; the
// caller writes tested::FileOpen(file, name).Take() and decides on the
// number. Only a test of the pending error itself leaves it, with a cast to
// void.
class [[nodiscard]] ErrorToTake {
 public:
  // TakeError(): the pending error number (0 when none), cleared.
  [[nodiscard]] int32_t Take() const { return TakeError(); }
};

namespace tested {

// Opens an existing text file for reading only, others denied write access,
// with `buffer` (of `size` bytes) as its read buffer.
ErrorToTake TextOpenRead(TextFile& file, const String255& name, char* buffer, uint32_t size);

// Creates a text file for writing, replacing one that exists.
ErrorToTake TextCreate(TextFile& file, const String255& name);

// Opens an existing file for byte access with the open mode.
ErrorToTake FileOpen(ByteFile& file, const String255& name);

// Reads / writes exactly `count` bytes at the current position; fewer is a
// failure (100 for a read, 101 for a write).
ErrorToTake FileRead(ByteFile& file, void* buffer, uint32_t count);
ErrorToTake FileWrite(ByteFile& file, const void* buffer, uint32_t count);

}  // namespace tested

namespace checked {

// Text reading: a line ends at a carriage return, a line feed right after it
// belongs to that line end, a lone line feed is an ordinary character, and
// Ctrl-Z ends the text.
// Reads up to `capacity` characters of the current line into `line`, stopping
// before the carriage return or Ctrl-Z, and terminates them; `line` holds
// capacity + 1 characters. Returns the number read.
uint32_t TextReadLine(TextFile& file, char* line, uint32_t capacity);
// Skips the rest of the current line and its line end; returns the number
// of the line's characters skipped, the line end not counted.
uint32_t TextSkipLine(TextFile& file);
// True at the end of the file and when the next character is Ctrl-Z.
bool TextEof(TextFile& file);

// Text writing; a line end is carriage return and line feed.
void TextWrite(TextFile& file, const char* text, size_t count);
void TextWrite(TextFile& file, const char* text);
void TextLineEnd(TextFile& file);

void TextClose(TextFile& file);

// Byte access.
void FileRead(ByteFile& file, void* buffer, uint32_t count);
void FileSeek(ByteFile& file, uint32_t position);
uint32_t FilePos(ByteFile& file);
bool FileEof(ByteFile& file);  // position at or beyond the size
void FileClose(ByteFile& file);

// Standard output. Passed on at once where the build says so, buffered
// otherwise; every failure to pass it on is fatal run-time error 101.
void StdWrite(const char* text, size_t count);
void StdWrite(const char* text);
template <unsigned Capacity>
void StdWrite(const ShortString<Capacity>& text) {
  StdWrite(text.Text(), text.Length());
}
void StdLineEnd();

// Memory for an owned text of `size` bytes; none left is run-time error 203.
char* OwnedObtain(size_t size);

}  // namespace checked

// Gives back memory from checked::OwnedObtain; nothing for none.
void OwnedRelease(char* text);

// ---- Screen ----------------------------------------------------------------

// Takes the screen's row count, once, at start-up.
void ScreenStartUp();

// Writes `text` at the 1-based column and row with one PC text attribute.
// Never fails; a write the screen cannot show shows nothing.
void ScreenWrite(uint16_t column, uint16_t row, const String255& text, uint8_t attribute);

// The screen's row count (0 when it is unknown).
uint16_t ScreenRows();
