// The POSIX port's operations that the preview's port stands in front of,
// under the names they are compiled with here (posix_files.cpp,
// posix_directory_search.cpp, posix_process_end.cpp): the preview calls
// them where what they do changes nothing on disk.
#pragma once

#include <stdint.h>

#include "platform/short_string.h"

namespace raw {

// The POSIX raw::Open, raw::Create and raw::Write; the preview calls only
// the open, and only for reading.
int32_t PosixOpen(const char* name, uint8_t mode, int32_t& handle);

// The POSIX raw::Read.
int32_t PosixRead(int32_t handle, void* buffer, uint32_t count, uint32_t& done);

// The POSIX raw::EndProcess: ends the process with the flavour's exit status.
[[noreturn]] void PosixEndProcess(int32_t code);

}  // namespace raw

// The POSIX DirectorySearchFinds.
bool PosixDirectorySearchFinds(const String255& path);
