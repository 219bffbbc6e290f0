// The previews are linked from the very objects of their programs, with the
// linker's --wrap for each operation they take over: QUIBVIEW.EXE and
// QUIB2VW.EXE from those of QUIB.EXE and QUIB2.EXE (seam.cpp), quib-preview
// and quib2-preview from the POSIX port's (preview/files.cpp, run_end.cpp).
// The logic's and the shared platform code's calls of raw::Open, say, reach
// the preview's __wrap_ function, and the port's own operation stays
// reachable under its __real_ name, declared here. So the programs' objects
// are not compiled again and nothing of them is renamed. Only the calls
// between objects are redirected; the ports call none of these operations
// from within their own files.
//
// The names are the symbols of the 32-bit and the 64-bit x86 ABI alike
// (int32_t is int, uint32_t unsigned int); cmake/preview_wraps.cmake lists
// the same names for the links.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

#define QUIB_WRAP(symbol) asm("__wrap_" symbol)
#define QUIB_REAL(symbol) asm("__real_" symbol)

// The port's own operations behind the wrapped ones. raw::Seek and
// raw::Position are not wrapped: the preview calls them as they are.
namespace real {

int32_t Open(const char* name, uint8_t mode, int32_t& handle) QUIB_REAL("_ZN3raw4OpenEPKchRi");
int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done)
    QUIB_REAL("_ZN3raw4ReadEiPvjRj");
int32_t Close(int32_t handle) QUIB_REAL("_ZN3raw5CloseEi");
bool StdOutWrite(const char* bytes, uint32_t count) QUIB_REAL("_ZN3raw11StdOutWriteEPKcj");
[[noreturn]] void EndProcess(int32_t code) QUIB_REAL("_ZN3raw10EndProcessEi");
bool DirectorySearchFinds(const String255& path)
    QUIB_REAL("_Z20DirectorySearchFindsRK11ShortStringILj255EE");
String255 ProgramPath() QUIB_REAL("_Z11ProgramPathv");
void ProgramMain() QUIB_REAL("_Z11ProgramMainv");

}  // namespace real
