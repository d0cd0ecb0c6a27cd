#pragma once
// Opening below a folder the program holds, where no link may be followed:
// the kernel is told so, and refuses a link anywhere on the way, a name
// that climbs out ("..", or one from the root), and the process folders'
// links to descriptors, whatever the name holds.
#include <sys/types.h>

namespace kimbly::platform {

// openat(2) of `name` below `folder`, resolved as said above. A kernel
// without openat2(2) opens with O_NOFOLLOW, which guards the last part of a
// name only: there a name of more than one part is refused as a way out.
// The descriptor, or -1 with errno set (ELOOP for a link, EXDEV for a way
// out).
int open_beneath(int folder, const char* name, int flags, mode_t mode = 0);

}  // namespace kimbly::platform
