// A bounded load generator for the results service on loopback: the real morvane-results over
// SQLite, then over a PostgreSQL server started in a scratch folder; several keep-alive
// connections mix publishes (through the game's encoder) and leaderboard reads until a fixed
// number of requests is sent or a fixed time is up, whichever comes first. Prints throughput and
// p50/p99 latency per kind, then checks that every accepted result is stored exactly once.
//   bench_results_load [--store sqlite|postgresql|both] [--connections N] [--requests N]
//                      [--seconds S] [--publish-share P] [--threads N] [--nginx 1]
// With --nginx 1, the PostgreSQL run is three: 1, 2 and 4 service processes on one database
// behind nginx (started in a scratch folder), every request through the proxy.
// Every publish carries a whole game's line of play (from a pool of seeded games of every type,
// each published under new names), which the service replays before it stores.
// Unknown flags (such as scripts/bench's Google Benchmark flags) are ignored.
#include "BoardNumber.h"
#include "HonestGames.h"
#include "ResultsPayload.h"
#include "ServerProcess.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef MORVANE_RESULTS_PROGRAM
#error "MORVANE_RESULTS_PROGRAM names the built morvane-results"
#endif

namespace {

struct Settings {
    std::string store = "both";
    int connections = 8;
    long requests = 60000;
    double seconds = 20;
    double publishShare = 0.3;
    int threads = 0;
    bool nginx = false; // PostgreSQL behind nginx with 1, 2 and 4 processes
};

using Clock = std::chrono::steady_clock;

struct Sample {
    bool publish;
    double ms;
};

struct Worker {
    std::vector<Sample> samples;
    std::vector<std::string> accepted; // names of the results the service stored or found
    long failures = 0;
};

std::string PublishPath(const HonestResult& played, const std::string& name) {
    const std::string address = ResultsPayload::Address(
        ResultsPayload::Text(played.score, played.line.gameType, name, played.line));
    return "/cgi-bin/gameres.pl?e=" + address.substr(address.find("e=") + 2);
}

double Percentile(std::vector<double>& values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// Every name on the three boards, read page by page through the JSON interface.
std::multiset<std::string> StoredNames(int port, long& total) {
    std::multiset<std::string> names;
    total = 0;
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    for (int type = 1; type <= 3; ++type) {
        for (long offset = 0;; offset += 100) {
            auto reply = client.Get(("/api/v1/leaderboard?type=" + std::to_string(type) +
                                     "&limit=100&offset=" + std::to_string(offset))
                                        .c_str());
            if (!reply || reply->status != 200) return names;
            std::size_t at = 0;
            int found = 0;
            while ((at = reply->body.find("\"name\":\"", at)) != std::string::npos) {
                at += 8;
                const std::size_t end = reply->body.find('"', at);
                const std::string name = reply->body.substr(at, end - at);
                if (name != "Collector" && name != "Remover" && name != "Turn Play") {
                    names.insert(name);
                    ++found;
                }
            }
            total += found;
            if (found < 100) break;
        }
    }
    return names;
}

// A free loopback port, as the kernel gives one out for a moment.
int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at);
    getsockname(probe, reinterpret_cast<sockaddr*>(&at), &size);
    close(probe);
    return ntohs(at.sin_port);
}

// nginx from Debian in front of the services' ports, in a scratch folder, stopped by its id.
class Proxy {
  public:
    explicit Proxy(const std::vector<int>& ports) {
        folder = std::filesystem::temp_directory_path() /
                 ("morvane-nginx-" + std::to_string(getpid()) + "-" + std::to_string(ports.size()));
        std::filesystem::create_directories(folder);
        port = FreePort();
        std::string upstream;
        for (const int service : ports)
            upstream += "    server 127.0.0.1:" + std::to_string(service) + ";\n";
        std::ofstream conf(folder / "nginx.conf");
        conf << "worker_processes 2;\npid " << (folder / "nginx.pid").string() << ";\nerror_log "
             << (folder / "error.log").string()
             << ";\nevents { worker_connections 4096; }\nhttp {\n  access_log off;\n"
             << "  upstream results {\n"
             << upstream << "    keepalive 64;\n  }\n"
             << "  server {\n    listen 127.0.0.1:" << port << " backlog=1024;\n"
             << "    location / {\n      proxy_pass http://results;\n"
             << "      proxy_http_version 1.1;\n      proxy_set_header Connection \"\";\n"
             << "      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n"
             << "    }\n  }\n}\n";
        conf.close();
        child = fork();
        if (child == 0) {
            const std::string prefix = folder.string();
            const std::string file = (folder / "nginx.conf").string();
            execlp("nginx", "nginx", "-p", prefix.c_str(), "-c", file.c_str(), "-g", "daemon off;",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it answers on its port.
        for (int i = 0; i < 100; ++i) {
            httplib::Client probe("127.0.0.1", port);
            probe.set_connection_timeout(0, 100000);
            if (probe.Get("/healthz")) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        port = 0;
    }
    ~Proxy() {
        if (child > 0) {
            kill(child, SIGQUIT);
            waitpid(child, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    Proxy(const Proxy&) = delete;
    Proxy& operator=(const Proxy&) = delete;

    int port = 0;

  private:
    std::filesystem::path folder;
    int child = -1;
};

bool Run(const std::string& kind, const std::string& db, const Settings& settings,
         const std::vector<HonestResult>& pool, int processes = 0) {
    std::vector<std::string> arguments{"--db", db, "--rate-limit", "0", "--quiet"};
    if (settings.threads > 0) {
        arguments.push_back("--threads");
        arguments.push_back(std::to_string(settings.threads));
    }
    // Behind nginx: that many processes on the one database, each trusting the proxy.
    if (processes > 0) {
        arguments.insert(arguments.end(), {"--trust-proxy", "127.0.0.1", "--per-address", "1024"});
    }
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<int> ports;
    for (int i = 0; i < std::max(1, processes); ++i) {
        servers.push_back(std::make_unique<ServerProcess>(MORVANE_RESULTS_PROGRAM, arguments));
        if (servers.back()->Port() == 0) {
            std::printf("%s: the service did not start\n%s\n", kind.c_str(),
                        servers.back()->Log().c_str());
            return false;
        }
        ports.push_back(servers.back()->Port());
    }
    std::unique_ptr<Proxy> proxy;
    if (processes > 0) {
        proxy = std::make_unique<Proxy>(ports);
        if (proxy->port == 0) {
            std::printf("%s: nginx did not start\n", kind.c_str());
            return false;
        }
    }
    const int port = proxy ? proxy->port : ports.front();
    std::atomic<long> left{settings.requests};
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(settings.seconds));
    std::vector<Worker> workers(static_cast<std::size_t>(settings.connections));
    std::vector<std::thread> threads;
    for (int c = 0; c < settings.connections; ++c) {
        threads.emplace_back([&, c] {
            Worker& me = workers[static_cast<std::size_t>(c)];
            std::mt19937_64 random(static_cast<std::uint64_t>(c) * 7919 + 1);
            std::uniform_real_distribution<double> share(0, 1);
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10);
            long published = 0;
            std::string last;
            while (left.fetch_sub(1) > 0 && Clock::now() < deadline) {
                const bool publish = share(random) < settings.publishShare;
                std::string path;
                std::string name;
                if (publish) {
                    // Every twentieth publish repeats the one before, as a reload would: it must
                    // be stored once.
                    if (published % 20 == 19 && !last.empty()) {
                        path = last;
                    } else {
                        name = "load-" + std::to_string(c) + "-" + std::to_string(published);
                        path = PublishPath(pool[random() % pool.size()], name);
                        last = path;
                    }
                    ++published;
                } else {
                    path = "/api/v1/leaderboard?type=" + std::to_string(1 + random() % 3) +
                           "&offset=" + std::to_string(random() % 200) + "&limit=20";
                }
                const Clock::time_point sent = Clock::now();
                auto reply = client.Get(path.c_str());
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                if (!reply || reply->status != 200) {
                    ++me.failures;
                    continue;
                }
                me.samples.push_back({publish, ms});
                if (publish && !name.empty()) me.accepted.push_back(name);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> publishMs;
    std::vector<double> readMs;
    long failures = 0;
    std::multiset<std::string> accepted;
    for (const Worker& worker : workers) {
        failures += worker.failures;
        for (const Sample& sample : worker.samples)
            (sample.publish ? publishMs : readMs).push_back(sample.ms);
        accepted.insert(worker.accepted.begin(), worker.accepted.end());
    }
    const double publishes = static_cast<double>(publishMs.size());
    const double reads = static_cast<double>(readMs.size());
    std::printf("%s: %d connections, %.2f s, %ld failed\n", kind.c_str(), settings.connections,
                elapsed, failures);
    std::printf("  publishes %8.0f  %7.0f /s  p50 %6.2f ms  p99 %6.2f ms\n", publishes,
                publishes / elapsed, Percentile(publishMs, 0.5), Percentile(publishMs, 0.99));
    std::printf("  reads     %8.0f  %7.0f /s  p50 %6.2f ms  p99 %6.2f ms\n", reads, reads / elapsed,
                Percentile(readMs, 0.5), Percentile(readMs, 0.99));
    std::vector<double> all = publishMs;
    all.insert(all.end(), readMs.begin(), readMs.end());
    std::printf("  all       %8.0f  %7.0f /s  p50 %6.2f ms  p99 %6.2f ms\n", publishes + reads,
                (publishes + reads) / elapsed, Percentile(all, 0.5), Percentile(all, 0.99));

    long total = 0;
    const std::multiset<std::string> stored = StoredNames(port, total);
    bool once = stored == accepted;
    std::printf("  stored %ld results for %zu accepted distinct publishes: %s\n", total,
                accepted.size(), once ? "each exactly once" : "MISMATCH");
    return once && failures == 0;
}

} // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--store") {
            settings.store = value;
        } else if (flag == "--connections") {
            settings.connections = std::clamp(std::atoi(value), 1, 256);
        } else if (flag == "--requests") {
            settings.requests = std::clamp(std::atol(value), 1L, 10000000L);
        } else if (flag == "--seconds") {
            settings.seconds = std::clamp(std::atof(value), 0.1, 600.0);
        } else if (flag == "--publish-share") {
            settings.publishShare = std::clamp(std::atof(value), 0.0, 1.0);
        } else if (flag == "--threads") {
            settings.threads = std::clamp(std::atoi(value), 1, 256);
        } else if (flag == "--nginx") {
            settings.nginx = std::atoi(value) != 0;
        } else {
            continue;
        }
        ++i;
    }
    std::printf("load: at most %ld requests or %.0f s per store, %.0f%% publishes, %u cores seen\n",
                settings.requests, settings.seconds, settings.publishShare * 100,
                std::thread::hardware_concurrency());
    const std::vector<HonestResult> pool = HonestPool();
    bool ok = true;
    if (settings.store == "sqlite" || settings.store == "both") {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("morvane-load-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ok = Run("sqlite", "sqlite:" + (folder / "results.db").string(), settings, pool) && ok;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    if (settings.store == "postgresql" || settings.store == "both") {
        PostgresServer postgres;
        if (!postgres.Running()) {
            std::printf("postgresql: skipped: %s\n", postgres.Failure().c_str());
        } else {
            if (!settings.nginx) {
                ok = Run("postgresql", postgres.NewDatabase(), settings, pool) && ok;
            } else {
                for (const int processes : {1, 2, 4})
                    ok = Run("postgresql behind nginx, " + std::to_string(processes) +
                                 (processes == 1 ? " process" : " processes"),
                             postgres.NewDatabase(), settings, pool, processes) &&
                         ok;
            }
        }
    }
    return ok ? 0 : 1;
}
