// The POSIX port's byte and text files, compiled with the three operations
// that can change a file under other names, and the read: the preview's own
// raw::Open, raw::Create and raw::Write (files.cpp) take their places, its
// raw::Read notes a read that comes short and passes it on, and every other
// file operation is the POSIX port's own.
#define Open PosixOpen
#define Create PosixCreate
#define Read PosixRead
#define Write PosixWrite
#include "platform/posix/files.cpp"
