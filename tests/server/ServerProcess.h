// Test helpers: the real morvane-results program started on a free loopback port, and a private
// PostgreSQL server in a scratch folder (run as an unprivileged user when the tests run as root).
#pragma once

#include <string>
#include <vector>

class ServerProcess {
  public:
    // Starts the program with these arguments plus --listen 127.0.0.1:0 and waits (at most 10 s)
    // for the line that names its port. Port() is 0 when it did not start.
    ServerProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ServerProcess(); // SIGTERM, then SIGKILL after 10 s
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return boundPort; }
    int Pid() const { return child; }

    // Sends SIGTERM and waits (at most 10 s) for the exit; the exit status, or -1.
    int Stop();

    // What the program wrote to standard error so far (its log).
    std::string Log() const;

  private:
    int child = -1;
    int boundPort = 0;
    std::string logFile;
};

class PostgresServer {
  public:
    // initdb and pg_ctl start in a new scratch folder, listening on a Unix socket there only.
    // NewDatabase() is empty, with the reason in Failure(), when that is not possible here.
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // A postgresql:// address of a new, empty database.
    std::string NewDatabase();

    // Stops the server (fast) or starts it again, on the same folder; false when that fails.
    bool Stop();
    bool Start();

    // Sends a signal to the server and every process of it (SIGSTOP freezes it, SIGCONT thaws).
    void Signal(int signal);

    const std::string& Failure() const { return reason; }
    bool Running() const { return started; }

  private:
    bool Run(const std::vector<std::string>& command);

    std::string folder;
    std::string bin;
    std::string reason;
    bool started = false;
    int databases = 0;
};
