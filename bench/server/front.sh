#!/usr/bin/env bash
# The results service's HTTP front under attack, measured with wrk on loopback beside nginx serving
# the same page: keep-alive reads at 64 connections (with the read cache and without it), a normal
# client while 256 idle and 256 slow connections are held open, the answer to a request for
# thousands of byte ranges, the listen backlog, and how long SIGTERM takes while slow clients stay
# connected.
#   bash bench/server/front.sh PROGRAM HOLD [SECONDS]   (or: bash scripts/bench results_front)
# PROGRAM is a built morvane-results, HOLD the built results_hold; SECONDS is the length of each
# wrk run (10). Every process it starts is stopped by its process id.
set -uo pipefail
program="$1"
hold="$2"
seconds="${3:-10}"
[[ "$seconds" =~ ^[0-9]+$ ]] || seconds=10
scratch="$(mktemp -d /tmp/morvane-front-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  sleep 0.5
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Starts the service in the background with any further options; sets service_pid and
# service_port. NAME (the first argument) keeps each one's files apart.
start_service() {
  local name="$1"
  shift
  local as_root=()
  [ "$(id -u)" -eq 0 ] && as_root=(--user root)
  "$program" "${as_root[@]}" --db "sqlite:$scratch/$name.db" --rate-limit 0 --quiet --listen 127.0.0.1:0 \
    "$@" >"$scratch/$name.out" 2>"$scratch/$name.log" &
  service_pid=$!
  pids+=("$service_pid")
  service_port=""
  for _ in $(seq 100); do
    service_port="$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$scratch/$name.out")"
    [ -n "$service_port" ] && return 0
    sleep 0.1
  done
  echo "the service did not start"; cat "$scratch/$name.log"; exit 1
}

free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 30000))
    ss -ltn "sport = :$port" | grep -q LISTEN || { echo "$port"; return; }
  done
}

p99() { awk '/^ +99%/ {print $2}'; }
rps() { awk '/^Requests\/sec/ {print $2}'; }

# The same service without its read cache, so that every read crosses to a worker and the store.
start_service uncached --cache-ms 0
uncached_pid="$service_pid"
uncached_port="$service_port"
start_service service
page="/api/v1/leaderboard?type=1"
mkdir -p "$scratch/www/api/v1"
curl -s "http://127.0.0.1:$service_port$page" >"$scratch/www/api/v1/leaderboard"
nginx_port="$(free_port)"
cat >"$scratch/nginx.conf" <<EOF
worker_processes 2;
pid $scratch/nginx.pid;
error_log $scratch/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  server {
    listen 127.0.0.1:$nginx_port backlog=511;
    root $scratch/www;
    default_type application/json;
  }
}
EOF
nginx -p "$scratch" -c "$scratch/nginx.conf" -g 'daemon off;' &
pids+=("$!")
sleep 0.5

echo "== listen backlog (Send-Q of the listening socket)"
ss -ltn "sport = :$service_port" | tail -1 | awk '{print "service: " $3}'

echo "== 64 keep-alive connections, ${seconds} s, $page"
wrk -t4 -c64 -d"${seconds}s" --latency "http://127.0.0.1:$service_port$page" >"$scratch/wrk-s" 2>&1
wrk -t4 -c64 -d"${seconds}s" --latency "http://127.0.0.1:$uncached_port$page" >"$scratch/wrk-u" 2>&1
wrk -t4 -c64 -d"${seconds}s" --latency "http://127.0.0.1:$nginx_port/api/v1/leaderboard" >"$scratch/wrk-n" 2>&1
echo "service:                $(rps <"$scratch/wrk-s") req/s, p99 $(p99 <"$scratch/wrk-s")"
echo "service, --cache-ms 0:  $(rps <"$scratch/wrk-u") req/s, p99 $(p99 <"$scratch/wrk-u")"
echo "nginx:                  $(rps <"$scratch/wrk-n") req/s, p99 $(p99 <"$scratch/wrk-n")"
grep -E 'Socket errors|Non-2xx' "$scratch/wrk-s" "$scratch/wrk-u"
kill "$uncached_pid"

echo "== a normal client (4 connections) while 256 idle and 256 slow connections are held"
"$hold" --port "$service_port" --idle 256 --slow 256 --seconds $((seconds + 6)) >"$scratch/hold" &
hold_pid=$!
pids+=("$hold_pid")
sleep 3
wrk -t2 -c4 -d"${seconds}s" --timeout 5s --latency "http://127.0.0.1:$service_port$page" >"$scratch/wrk-a" 2>&1
echo "service: $(rps <"$scratch/wrk-a") req/s, p99 $(p99 <"$scratch/wrk-a")"
grep -E 'Socket errors|Non-2xx' "$scratch/wrk-a"
wait "$hold_pid"
cat "$scratch/hold"

echo "== a request for 2,600 byte ranges"
ranges="bytes=0-$(printf ',0-%.0s' $(seq 2599))"
curl -s -o "$scratch/range" -w 'status %{http_code}, %{size_download} bytes for a request of ' \
  -H "Range: $ranges" "http://127.0.0.1:$service_port/"
echo "$((${#ranges} + 60)) bytes"

echo "== SIGTERM while 256 slow connections are held"
"$hold" --port "$service_port" --idle 0 --slow 256 --seconds 30 >/dev/null &
hold_pid=$!
pids+=("$hold_pid")
sleep 3
start=$(date +%s.%N)
kill -TERM "$service_pid"
stopped=no
for _ in $(seq 300); do
  if ! kill -0 "$service_pid" 2>/dev/null; then stopped=yes; break; fi
  sleep 0.1
done
end=$(date +%s.%N)
if [ "$stopped" = yes ]; then
  echo "stopped after $(echo "$end - $start" | bc) s"
else
  echo "still running 30 s after SIGTERM"
fi
kill "$hold_pid" 2>/dev/null
