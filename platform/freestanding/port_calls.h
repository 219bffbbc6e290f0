// What QUIB.EXE's and QUIB2.EXE's ports (platform/dos/, platform/os2/) do
// behind the operations that a preview takes over. Each port defines these
// in the files that the program and its preview share (files.cpp,
// process.cpp and the environment's file); the program's own files make
// them its raw::Open, raw::Create, raw::WriteAt, raw::Close (file_changes.cpp),
// raw::StdOutWrite (standard_output.cpp), raw::EndProcess (process_end.cpp)
// and ProgramPath (program_path.cpp). A preview links its own files in
// place of those and still calls the open, the close, the writes on
// standard output, the end and the program file's path from here.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

namespace port {

// raw::Open, raw::Create, raw::WriteAt and raw::Close as the system does
// them.
int32_t OpenFile(const char* name, uint8_t mode, int32_t& handle);
int32_t CreateFile(const char* name, int32_t& handle);
int32_t WriteFileAt(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                    uint32_t& done);
int32_t CloseFile(int32_t handle);

// One attempt to write `count` bytes on standard output: false when the
// system takes fewer. No bytes write nothing.
bool WriteStdOut(const char* bytes, uint32_t count);

// Ends the process with the exit status `code`, as the system takes it.
[[noreturn]] void Terminate(int32_t code);

// The program file's full path, as the system hands it over.
String255 ProgramFilePath();

}  // namespace port
