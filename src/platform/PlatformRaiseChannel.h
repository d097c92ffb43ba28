// The single-instance raise request: the running copy listens on a Unix socket in the private
// folder of its lock, and a second copy asks it there to bring its window to the front.
// POSIX only; nothing here sees SDL.
#pragma once

#include <functional>
#include <string>
#include <thread>

class PlatformRaiseChannel {
  public:
    explicit PlatformRaiseChannel(std::string socketPath);
    // Stops listening, waits for the listening thread and removes the socket.
    ~PlatformRaiseChannel();
    PlatformRaiseChannel(const PlatformRaiseChannel&) = delete;
    PlatformRaiseChannel& operator=(const PlatformRaiseChannel&) = delete;

    // Listens at the socket path, replacing a socket left there by a copy that ended; onRaise runs
    // on the channel's own thread for every request. Call it only while holding the single-
    // instance lock, which makes whatever stands at the path stale. False when the path is empty,
    // too long for a socket or cannot be bound.
    bool Listen(std::function<void()> onRaise);

    // Sends one raise request to whoever listens at socketPath; true when it was delivered.
    static bool Ask(const std::string& socketPath);

    // morvane.socket beside the single-instance lock; empty when there is no private folder.
    static std::string DefaultPath();

  private:
    void Serve();

    std::string path;
    int listener = -1;
    std::function<void()> raise;
    std::thread thread;
};
