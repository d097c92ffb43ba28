// What a thread can ask of the system about itself: to yield the processor to every other thread
// of the machine. POSIX only.
#pragma once

class PlatformThread {
  public:
    // Gives the calling thread the lowest scheduling priority (nice 19 on Linux, where the
    // niceness belongs to the thread), so that it runs only on time nobody else wants. False when
    // the system refuses; the thread then runs on as it was.
    static bool LowerPriority();
};
