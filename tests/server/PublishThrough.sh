#!/usr/bin/env bash
# The whole publishing loop on one machine: the results service on a free loopback port, the built
# game in a private Xvfb with a table.dat holding one result, its scores window's "Publish", and a
# stand-in browser (through xdg-open's BROWSER) that fetches the address it is given from the
# service. The result must then be on the service's leaderboard.
# Usage: PublishThrough.sh <morvane> <data folder> <morvane-results> <results_fixture>
#        <results address of the build> [Xvfb] [xdotool]
set -uo pipefail

game="$(realpath "$1")"
data="$(realpath "$2")"
service="$(realpath "$3")"
fixture="$(realpath "$4")"
address="$5"
xvfb="${6:-Xvfb}"
xdotool="${7:-xdotool}"

suppressions="$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"
if [ -z "${LSAN_OPTIONS:-}" ] && [ -f "$suppressions" ]; then
  export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
fi

started=$SECONDS
scratch="$(mktemp -d "${TMPDIR:-/tmp}/morvane-publish.XXXXXX")"
xvfb_pid=""
game_pid=""
service_pid=""
watchdog_pid=""

stop_pid() {
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 0
  kill "$1" 2>/dev/null
  for _ in $(seq 1 20); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
}
cleanup() {
  [ -z "$watchdog_pid" ] || kill "$watchdog_pid" 2>/dev/null
  stop_pid "$game_pid"
  stop_pid "$service_pid"
  stop_pid "$xvfb_pid"
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "FAIL: stopped after $((SECONDS - started)) s (the limit is 45 s)" >&2; exit 130' INT TERM
# Every wait below is bounded; the watchdog ends the script before CTest's timeout would, so the
# cleanup always runs.
(
  trap 'kill "$nap" 2>/dev/null; exit 0' TERM
  sleep 45 &
  nap=$!
  wait "$nap" && kill -TERM $$
) </dev/null >/dev/null 2>&1 &
watchdog_pid=$!

fail() {
  echo "FAIL: $*" >&2
  [ -f "$scratch/service.log" ] && tail -n 20 "$scratch/service.log" >&2
  exit 1
}
step() { echo "== $* ($((SECONDS - started)) s)"; }

# One GET on loopback with bash's own socket, answer (headers and body) on standard output.
fetch() {
  exec 5<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$1" >&5
  timeout 10 cat <&5
  exec 5<&-
}

step "starting the results service"
"$service" --listen 127.0.0.1:0 --db "sqlite:$scratch/results.db" >"$scratch/service.out" \
  2>"$scratch/service.log" &
service_pid=$!
port=""
for _ in $(seq 1 100); do
  port="$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$scratch/service.out")"
  [ -n "$port" ] && break
  kill -0 "$service_pid" 2>/dev/null || fail "the service ended at start"
  sleep 0.1
done
[ -n "$port" ] || fail "the service named no port"

step "a table.dat with one result, and a stand-in browser"
cp -r "$data" "$scratch/data" || fail "cannot copy the data folder"
mkdir -m 700 "$scratch/run" "$scratch/xdg"
name=$'Zo\xeb <b>'
"$fixture" table "$scratch/data/table.dat" 4200 1 "$name" || fail "cannot write table.dat"
cat >"$scratch/browser" <<STANDIN
#!/usr/bin/env bash
# Keeps the address it is given, then fetches its path and query from the test's service.
printf '%s\n' "\$1" >"$scratch/opened"
rest="/\${1#*://*/}"
exec 5<>"/dev/tcp/127.0.0.1/$port" || exit 1
printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "\$rest" >&5
timeout 10 cat <&5 >"$scratch/page.part"
mv "$scratch/page.part" "$scratch/page"
STANDIN
chmod +x "$scratch/browser"
# xdg-open finds no desktop and no registered handler in these empty folders, so it uses BROWSER.
export BROWSER="$scratch/browser"
export XDG_DATA_HOME="$scratch/xdg" XDG_DATA_DIRS="$scratch/xdg" XDG_CONFIG_HOME="$scratch/xdg"
export XDG_CONFIG_DIRS="$scratch/xdg" XDG_RUNTIME_DIR="$scratch/run"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION WAYLAND_DISPLAY

step "starting Xvfb"
exec 3>"$scratch/display"
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb did not report a display"
export DISPLAY=":$(head -n1 "$scratch/display")"
xdo() { timeout 5 "$xdotool" "$@"; }

wait_window() {
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt $deadline ]; do
    id="$(xdo search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# The pointer rests on a button before the press, or the button never sees it.
click_at() {
  xdo mousemove --window "$1" $(($2 + 5)) $(($3 + 5)) || fail "cannot move the pointer"
  sleep 0.1
  xdo mousemove --window "$1" "$2" "$3" || fail "cannot move the pointer"
  sleep 0.15
  xdo click 1 || fail "cannot click"
  sleep 0.25
}

step "the game starts; its scores window opens"
(cd "$scratch/data" && exec env -u SDL_VIDEODRIVER timeout 35 "$game") &
game_pid=$!
intro="$(wait_window "Main window" 15)" || fail "the intro window did not appear"
xdo mousemove --window "$intro" 200 200 && xdo click 1
main="$(wait_window "MVN Morvane" 15)" || fail "the game window did not appear"
sleep 0.5
click_at "$main" 645 392
scores="$(wait_window "Dialog window" 5)" || {
  click_at "$main" 645 392
  scores="$(wait_window "Dialog window" 5)" || fail "the scores window did not appear"
}

step "Publish"
# "Publish" sits in the middle of the window's bottom row of buttons.
geometry="$(xdo getwindowgeometry "$scores" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')"
read -r width height <<<"$geometry"
[ -n "${height:-}" ] || fail "cannot read the scores window's size"
click_at "$scores" $((width / 2)) $((height - 33))
for _ in $(seq 1 100); do
  [ -f "$scratch/page" ] && break
  sleep 0.1
done
[ -f "$scratch/opened" ] || fail "Publish opened no address"
opened="$(cat "$scratch/opened")"
[[ "$opened" == "$address"* ]] || fail "Publish opened $opened, not the build's address $address..."
[ -f "$scratch/page" ] || fail "the stand-in browser got no page"
head -n1 "$scratch/page" | grep -q " 200" || fail "the publish answer: $(head -n1 "$scratch/page")"
grep -q '<strong id="rank">1</strong> of 1' "$scratch/page" || fail "the page shows no rank 1 of 1"
grep -qF "<tr class=\"new\" id=\"new\"><td class=\"rank\">1</td><td class=\"name\">Zo"$'\xc3\xab'" &lt;b&gt;</td><td class=\"score\">4200</td>" \
  "$scratch/page" || fail "the page does not highlight the published row"

step "the result is on the leaderboard"
fetch "/api/v1/leaderboard?type=1" >"$scratch/board" || fail "cannot read the leaderboard"
grep -qF '{"rank":1,"name":"Zo'$'\xc3\xab'' \u003cb\u003e","score":4200,' "$scratch/board" ||
  fail "the leaderboard lacks the result: $(tail -n1 "$scratch/board")"
grep -q 'GET /cgi-bin/gameres.pl 200' "$scratch/service.log" || fail "the service logged no publish"
step "passed"
