// PlatformThread: the calling thread's niceness through setpriority on its own thread id.
#include "PlatformThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

bool PlatformThread::LowerPriority() {
#ifdef __linux__
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, thread, 19) == 0;
#else
    return false;
#endif
}
