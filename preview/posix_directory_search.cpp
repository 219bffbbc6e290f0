// The POSIX port's existence test under another name: the preview's own
// DirectorySearchFinds (files.cpp) notes what the configuration search asks
// and passes it on.
#define DirectorySearchFinds PosixDirectorySearchFinds
#include "platform/posix/directory_search.cpp"
