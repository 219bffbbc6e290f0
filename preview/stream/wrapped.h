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

// A preview's own operations in front of the port's: each declaration gives
// the function the symbol that the link's --wrap sends the program's calls
// to, in the order of cmake/preview_wraps.cmake. The host previews define
// the first seven (files.cpp, run_end.cpp), the streamed ones all (seam.cpp).
int32_t WrapOpen(const char* name, uint8_t mode, int32_t& handle) QUIB_WRAP("_ZN3raw4OpenEPKchRi");
int32_t WrapCreate(const char* name, int32_t& handle) QUIB_WRAP("_ZN3raw6CreateEPKcRi");
int32_t WrapRead(int32_t handle, void* buffer, uint32_t count, uint32_t& done)
    QUIB_WRAP("_ZN3raw4ReadEiPvjRj");
int32_t WrapWrite(int32_t handle, const void* buffer, uint32_t count, uint32_t& done)
    QUIB_WRAP("_ZN3raw5WriteEiPKvjRj");
void WrapFatalLine(int32_t code, uint32_t address) QUIB_WRAP("_ZN3raw9FatalLineEij");
[[noreturn]] void WrapEndProcess(int32_t code) QUIB_WRAP("_ZN3raw10EndProcessEi");
bool WrapDirectorySearchFinds(const String255& path)
    QUIB_WRAP("_Z20DirectorySearchFindsRK11ShortStringILj255EE");
int32_t WrapClose(int32_t handle) QUIB_WRAP("_ZN3raw5CloseEi");
bool WrapStdOutImmediate() QUIB_WRAP("_ZN3raw15StdOutImmediateEv");
bool WrapStdOutWrite(const char* bytes, uint32_t count) QUIB_WRAP("_ZN3raw11StdOutWriteEPKcj");
String255 WrapProgramPath() QUIB_WRAP("_Z11ProgramPathv");
void WrapProgramMain() QUIB_WRAP("_Z11ProgramMainv");
void WrapScreenStartUp() QUIB_WRAP("_Z13ScreenStartUpv");
void WrapScreenWrite(uint16_t column, uint16_t row, const String255& text, uint8_t attribute)
    QUIB_WRAP("_Z11ScreenWritettRK11ShortStringILj255EEh");
uint16_t WrapScreenRows() QUIB_WRAP("_Z10ScreenRowsv");
