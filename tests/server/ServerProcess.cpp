// ServerProcess and PostgresServer: fork and exec with fixed arguments (no shell), bounded waits.
#include "ServerProcess.h"

#include <fcntl.h>
#include <glob.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

std::string Scratch(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

std::vector<char*> Argv(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// Waits for the child's exit for up to `seconds`; its status, or -1 when it is still running.
int WaitFor(int pid, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        const int done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

} // namespace

ServerProcess::ServerProcess(const std::string& program,
                             const std::vector<std::string>& arguments) {
    static int counter = 0;
    logFile =
        (std::filesystem::temp_directory_path() /
         ("morvane-results-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".log"))
            .string();
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back("--listen");
    words.push_back("127.0.0.1:0");
    // As root the service needs a user; the suites' scratch files belong to root.
    if (geteuid() == 0 &&
        std::find(arguments.begin(), arguments.end(), "--user") == arguments.end()) {
        words.push_back("--user");
        words.push_back("root");
    }
    child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) dup2(log, 2);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv = Argv(words);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    // The first line names the port: "... listening on http://127.0.0.1:PORT/ ...".
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd ready{out[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    const std::size_t at = line.find("127.0.0.1:");
    if (at != std::string::npos) boundPort = std::atoi(line.c_str() + at + 10);
}

ServerProcess::~ServerProcess() {
    if (child > 0) Stop();
    std::error_code ignored;
    std::filesystem::remove(logFile, ignored);
}

int ServerProcess::Stop() {
    if (child <= 0) return -1;
    kill(child, SIGTERM);
    int status = WaitFor(child, 10);
    if (status < 0) {
        kill(child, SIGKILL);
        WaitFor(child, 5);
    }
    child = -1;
    return status;
}

std::string ServerProcess::Log() const {
    std::ifstream file(logFile);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

PostgresServer::PostgresServer() {
    glob_t found{};
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        bin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    globfree(&found);
    if (bin.empty()) {
        reason = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)";
        return;
    }
    folder = Scratch("morvane-pg");
    if (folder.empty()) {
        reason = "no scratch folder";
        return;
    }
    // PostgreSQL refuses to run as root: the server then runs as "nobody", which owns the folder.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr || chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            reason = "running as root without a user \"nobody\" to run PostgreSQL as";
            return;
        }
    }
    if (!Run({bin + "/initdb", "-D", folder + "/data", "-A", "trust", "-U", "morvane", "-E", "UTF8",
              "--no-sync", "--no-locale"})) {
        reason = "initdb failed";
        return;
    }
    if (!Start()) {
        reason = "pg_ctl start failed (see " + folder + "/server.log)";
        return;
    }
    started = true;
}

bool PostgresServer::Start() {
    return Run({bin + "/pg_ctl", "-D", folder + "/data", "-l", folder + "/server.log", "-w", "-t",
                "30", "-o",
                "-k " + folder + " -c listen_addresses= -c fsync=off -c max_connections=200",
                "start"});
}

bool PostgresServer::Stop() {
    return Run({bin + "/pg_ctl", "-D", folder + "/data", "-m", "fast", "-w", "stop"});
}

void PostgresServer::Signal(int signal) {
    // The first line of postmaster.pid is the server's process id; its children are found by
    // their parent in /proc.
    std::ifstream pidFile(folder + "/data/postmaster.pid");
    int postmaster = 0;
    if (!(pidFile >> postmaster) || postmaster <= 0) return;
    kill(postmaster, signal);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the command may hold spaces, so read after the last ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        int parent = 0;
        rest >> state >> parent;
        if (parent == postmaster) kill(std::stoi(name), signal);
    }
}

PostgresServer::~PostgresServer() {
    if (started) {
        Signal(SIGCONT);
        Stop();
    }
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

std::string PostgresServer::NewDatabase() {
    const std::string name = "results" + std::to_string(++databases);
    if (!Run({bin + "/createdb", "-h", folder, "-U", "morvane", name})) return std::string();
    return "postgresql://morvane@/" + name + "?host=" + folder;
}

bool PostgresServer::Run(const std::vector<std::string>& command) {
    std::vector<std::string> words = command;
    const int pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 1);
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
                setuid(nobody->pw_uid) != 0)
                _exit(126);
        }
        std::vector<char*> argv = Argv(words);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return false;
    const int status = WaitFor(pid, 60);
    if (status < 0) {
        kill(pid, SIGKILL);
        WaitFor(pid, 5);
    }
    return status == 0;
}
