// The operations that can change a file: an open for writing, a create, a
// write, as files.cpp does them. A preview links its own in place of this
// file.
#include "platform/posix/files.h"
#include "platform/raw.h"

namespace raw {

int32_t Open(const char* name, uint8_t mode, int32_t& handle) {
  return OpenDescriptor(name, mode, handle);
}

int32_t Create(const char* name, int32_t& handle) {
  return CreateDescriptor(name, handle);
}

int32_t WriteAt(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                uint32_t& done) {
  return WriteDescriptorAt(handle, position, buffer, count, done);
}

}  // namespace raw
