// The operations that can change a file, an open for writing, a create, a
// write, and the close that ends them, as the port's files.cpp does them.
// A preview links its own in place of this file.
#include "platform/freestanding/port_calls.h"
#include "platform/raw.h"

namespace raw {

int32_t Open(const char* name, uint8_t mode, int32_t& handle) {
  return port::OpenFile(name, mode, handle);
}

int32_t Create(const char* name, int32_t& handle) {
  return port::CreateFile(name, handle);
}

int32_t WriteAt(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                uint32_t& done) {
  return port::WriteFileAt(handle, position, buffer, count, done);
}

int32_t Close(int32_t handle) {
  return port::CloseFile(handle);
}

}  // namespace raw
