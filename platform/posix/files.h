// The POSIX files' operations that can change a file, as files.cpp does
// them: file_changes.cpp makes them the port's raw::Open, raw::Create and
// raw::WriteAt, and a preview's port calls the open for reading alone.
#pragma once

#include <stdint.h>

// raw::Open: an existing file, with the access in the low bits of `mode`.
int32_t OpenDescriptor(const char* name, uint8_t mode, int32_t& handle);

// raw::Create: a file for writing, replacing one that exists.
int32_t CreateDescriptor(const char* name, int32_t& handle);

// Why the file open at `handle` may not serve as the created file: it is no
// regular file, or it has other names that its emptying would reach
// (kAccessDenied); 0 when it may.
int32_t CreatedFileRefusal(int32_t handle);

// raw::WriteAt.
int32_t WriteDescriptorAt(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                          uint32_t& done);
