// The primitives each target supplies under the shared platform code in
// platform/common/: plain system calls that report failure by returning the
// target's error number (0 for success) and keep no pending state.
// The logic never includes this header.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace raw {

// Fatal error numbers of the program's own operations.
constexpr int32_t kReadFailure = 100;
constexpr int32_t kWriteFailure = 101;
constexpr int32_t kNoMemory = 203;

// Opens an existing file. `mode` is a DOS open-mode byte: access in bits 0-2
// (0 read, 1 write, 2 read and write), sharing in bits 4-6.
int32_t Open(const char* name, uint8_t mode, int32_t& handle);

// Creates a file for writing, replacing one that exists.
int32_t Create(const char* name, int32_t& handle);

// Read / write at `position`, counted from the start of the file; `done`
// tells how many bytes moved. A read gives fewer than `count` only at the
// end of the file. No byte file keeps a position in the system: the shared
// code keeps each file's position and asks for the bytes where they stand.
int32_t ReadAt(int32_t handle, uint32_t position, void* buffer, uint32_t count, uint32_t& done);
int32_t WriteAt(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                uint32_t& done);

int32_t Size(int32_t handle, uint32_t& size);
int32_t Close(int32_t handle);

// The read-ahead block (platform/common/byte_file.cpp): one for the process,
// in memory the port chooses. BlockCapacity tells its bytes, 0 when there
// is none; ReadBlockAt reads up to `count` of them (at most the capacity)
// at `position` into it, as ReadAt does; FromBlock copies `count` bytes
// from `offset` in the block to `to`. BlockInReach gives the block's bytes
// where the shared code is to compare a write with them in place and leave
// out the bytes that do not change; nullptr where it cannot (the block lies
// in another segment) or where the compare costs more than it saves.
uint32_t BlockCapacity();
int32_t ReadBlockAt(int32_t handle, uint32_t position, uint32_t count, uint32_t& done);
void FromBlock(void* to, uint32_t offset, uint32_t count);
const char* BlockInReach();

// Standard output: whether it is passed on after every write (a console,
// and for some builds a pipe), and one attempt to pass bytes on: false when
// the system takes fewer than all of them.
bool StdOutImmediate();
bool StdOutWrite(const char* bytes, uint32_t count);

// Memory; MemObtain gives none when nothing is left.
void* MemObtain(size_t size);
void MemRelease(void* block);

// The build's value of ErrorAddress for a failing call that returns to
// `return_address`; never 0.
uint32_t ErrorPlace(void* return_address);

// Writes the build's fatal-error line for `code` at `address`, best effort:
// a failure is ignored, since nothing is left to report it.
void FatalLine(int32_t code, uint32_t address);

// Ends the process with the build's exit status for `code`.
[[noreturn]] void EndProcess(int32_t code);

}  // namespace raw
