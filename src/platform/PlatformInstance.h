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

    enum class Outcome {
        Acquired,      // this object holds the lock (also on repeated calls)
        HeldElsewhere, // another open file description holds it: another copy runs
        Unavailable,   // the lock file cannot be opened or locked at all
    };

    // Takes the lock if nobody holds it, without waiting. The file is created with mode 0600
    // and its descriptor is not inherited by child processes.
    Outcome Acquire();

    // Gives the lock up; Acquire may take it again.
    void Release();

    bool Held() const { return descriptor >= 0; }
    const std::string& Path() const { return path; }

    // $XDG_RUNTIME_DIR/morvane.lock when that is an absolute path to a private folder (see
    // below); otherwise morvane.lock in $XDG_CACHE_HOME/morvane, or ~/.cache/morvane when
    // XDG_CACHE_HOME is not absolute, a folder made with mode 0700 (and closed to others if it
    // was not). Empty when no private folder can be had: no lock is taken then.
    static std::string DefaultLockPath();

    // True when folder is a folder itself (not a link) owned by this user, which nobody else may
    // list, enter or write.
    static bool IsPrivateFolder(const std::string& folder);

    // False when another copy of the game holds the lock on DefaultLockPath. Otherwise this
    // process takes the lock once and keeps it until it ends; when no lock file can be used the
    // check cannot tell and lets the game run. Later calls return the first answer.
    static bool IsOnlyInstance();

  private:
    static std::string LockFolder();

    std::string path;
    int descriptor = -1;
};
