// Compiled, not run, by the tests quib_untaken_error_*: a tested operation
// whose result is dropped must not compile, so that no caller forgets to
// take the error it leaves pending. With QUIB_TAKE_THE_ERROR the same
// function takes it and compiles.
#include "platform/platform.h"

int32_t OpenAndTakeTheError(ByteFile& file, const String255& name) {
#ifdef QUIB_TAKE_THE_ERROR
  return tested::FileOpen(file, name).Take();
#else
  tested::FileOpen(file, name);
  return TakeError();
#endif
}
