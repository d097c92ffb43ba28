// The single-instance check: an exclusive, non-blocking flock on a lock file of the user's.
// POSIX only; nothing here sees SDL.
#pragma once

#include <string>

class PlatformInstance {
  public:
    // A lock on the file at lockPath, not yet taken.
    explicit PlatformInstance(std::string lockPath);
    ~PlatformInstance();
    PlatformInstance(const PlatformInstance&) = delete;
    PlatformInstance& operator=(const PlatformInstance&) = delete;

    // Takes the lock if nobody holds it; true when this object holds it (also on repeated
    // calls). The file is created with mode 0600 and is not inherited by child processes.
    bool Acquire();

    // Gives the lock up; Acquire may take it again.
    void Release();

    bool Held() const { return descriptor >= 0; }
    const std::string& Path() const { return path; }

    // $XDG_RUNTIME_DIR/morvane.lock, or /tmp/morvane-<uid>.lock when XDG_RUNTIME_DIR is not an
    // absolute path.
    static std::string DefaultLockPath();

    // True when this process is the only running copy of the game: takes the lock on
    // DefaultLockPath once and keeps it until the process ends. Later calls return the
    // first answer.
    static bool IsOnlyInstance();

  private:
    std::string path;
    int descriptor = -1;
};
