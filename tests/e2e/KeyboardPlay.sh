#!/usr/bin/env bash
# Plays the built game with the keyboard only, on private Xvfb displays: on 1280 x 1024 the game
# window opens at its own size and Esc, Y end it; on 3840 x 2160 it opens twice as large, and a
# whole Collector game is played with the arrows and Space, the result is entered and recorded,
# the best result is published from the scores window, and Esc, Y end the game.
# Usage: KeyboardPlay.sh <morvane binary> <data folder> [Xvfb] [xdotool]
set -uo pipefail

game="$(realpath "$1")"
data="$(realpath "$2")"
xvfb="${3:-Xvfb}"
xdotool="${4:-xdotool}"

suppressions="$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"
if [ -z "${LSAN_OPTIONS:-}" ] && [ -f "$suppressions" ]; then
  export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
fi

# The whole game takes most of the time: every take-out animates for about a second, and keys
# that arrive meanwhile move the cursor but take nothing.
limit=200
started=$SECONDS
scratch="$(mktemp -d "${TMPDIR:-/tmp}/morvane-keys.XXXXXX")"
xvfb_pid=""
game_pid=""
watchdog_pid=""

stop_game() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$game_pid" 2>/dev/null
  fi
  game_pid=""
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$xvfb_pid" 2>/dev/null
  fi
  xvfb_pid=""
}

cleanup() {
  [ -z "$watchdog_pid" ] || kill "$watchdog_pid" 2>/dev/null
  stop_game
  stop_xvfb
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "FAIL: stopped (after $((SECONDS - started)) s; the limit is $limit s)" >&2; exit 130' INT TERM
# The script ends itself before CTest's timeout, so that its cleanup always runs.
(
  trap 'kill "$nap" 2>/dev/null; exit 0' TERM
  sleep "$limit" &
  nap=$!
  wait "$nap" && kill -TERM $$
) </dev/null >/dev/null 2>&1 &
watchdog_pid=$!

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $* ($((SECONDS - started)) s)"; }

[ -x "$game" ] || fail "no game binary at $game"
[ -d "$data/CLP" ] || fail "no data folder at $data"

# A browser stand-in: SDL opens web addresses with xdg-open, found on the PATH.
mkdir -p "$scratch/bin" "$scratch/run"
chmod 700 "$scratch/run"
cat >"$scratch/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$scratch/opened"
EOF
chmod +x "$scratch/bin/xdg-open"
export XDG_RUNTIME_DIR="$scratch/run"

xdo() { timeout 5 "$xdotool" "$@"; }

# Starts Xvfb with a screen of the given size and points DISPLAY at it.
start_xvfb() {
  rm -f "$scratch/display"
  exec 3>"$scratch/display"
  "$xvfb" -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 1 100); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$scratch/xvfb.log")"
    sleep 0.1
  done
  [ -s "$scratch/display" ] || fail "Xvfb did not report a display"
  export DISPLAY=":$(head -n1 "$scratch/display")"
  unset WAYLAND_DISPLAY
}

# Waits up to $2 seconds for a visible window titled exactly $1 and prints its id.
wait_window() {
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt $deadline ]; do
    id="$(xdo search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# Waits up to $2 seconds for no visible window titled $1.
wait_gone() {
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    xdo search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  return 1
}

# Keys for window $1: the window gets the input focus, then the keys follow.
keys() {
  local window="$1"
  shift
  xdo windowfocus --sync "$window" 2>/dev/null
  xdo key --delay 15 "$@" || fail "cannot press $*"
}

# The window's size on the screen, "W H".
size_of() {
  xdo getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/ {w = $2} /^HEIGHT/ {h = $2} END {print w, h}'
}

# Starts the game from a fresh copy of the data folder, ends the intro with a key and sets main.
start_game() {
  rm -rf "$scratch/data"
  cp -r "$data" "$scratch/data" || fail "cannot copy the data folder"
  (cd "$scratch/data" && exec env -u SDL_VIDEODRIVER -u MORVANE_SCALE PATH="$scratch/bin:$PATH" \
    timeout $((limit - 10)) "$game") &
  game_pid=$!
  local intro
  intro="$(wait_window "Main window" 15)" || fail "the intro window did not appear"
  keys "$intro" space
  main="$(wait_window "MVN Morvane" 15)" || fail "the game window did not appear after the intro"
  wait_gone "Main window" 5 || fail "a key did not end the intro"
}

# Esc asks to quit, Y answers; the game must end with 0.
quit_game() {
  local quit code
  keys "$main" Escape
  quit="$(wait_window "Dialog window" 5)" || fail "Esc did not ask to quit"
  keys "$quit" y
  wait "$game_pid"
  code=$?
  game_pid=""
  [ "$code" -eq 0 ] || fail "the game ended with code $code, expected 0"
}

step "1280 x 1024: the game window opens at its own size"
start_xvfb 1280x1024
start_game
[ "$(size_of "$main")" = "710 490" ] || fail "the game window is $(size_of "$main"), not 710 490"
quit_game
stop_xvfb

step "3840 x 2160: the game window opens twice as large"
start_xvfb 3840x2160
start_game
[ "$(size_of "$main")" = "1420 980" ] || fail "the game window is $(size_of "$main"), not 1420 980"

step "a whole Collector game with the arrows and Space"
# The first arrow shows the cursor; fourteen more each way put it in the top-left corner.
keys "$main" Left $(printf 'Left %.0s' $(seq 14)) $(printf 'Up %.0s' $(seq 14))
# Sweeps along the rows, left to right and back, Space on every cell; a Space that lands on a
# block takes it out, one during an animation is dropped while the arrows go on. Once the game is
# over the next key opens the result window.
right="$(printf 'space Right %.0s' $(seq 14)) space Down"
left="$(printf 'space Left %.0s' $(seq 14)) space Down"
up="$(printf 'Up %.0s' $(seq 14))"
result=""
sweeps=0
while [ -z "$result" ]; do
  [ $((SECONDS - started)) -lt $((limit - 40)) ] || fail "the game did not end after $sweeps sweeps"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended while playing"
  for row in 0 1 2 3 4 5 6 7; do
    # shellcheck disable=SC2086
    keys "$main" $right
    [ "$row" -lt 7 ] && keys "$main" $left
    result="$(xdo search --onlyvisible --name "^Dialog window\$" 2>/dev/null | head -n1)"
    [ -n "$result" ] && break
  done
  [ -n "$result" ] && break
  # shellcheck disable=SC2086
  keys "$main" $up
  sweeps=$((sweeps + 1))
done
step "the game is over after $sweeps whole sweeps: the result window took the next key"

step "the name is typed over the selected one and Enter records it"
sleep 0.5
xdo windowfocus --sync "$result" 2>/dev/null
xdo type --delay 30 "Kim Keys" || fail "cannot type the name"
keys "$result" Return
wait_gone "Dialog window" 5 || fail "Enter did not close the result window"
[ -s "$scratch/data/table.dat" ] || fail "the result was not recorded in table.dat"

step "S opens the scores; Tab to Publish and Enter publish the best result"
keys "$main" s
scores="$(wait_window "Dialog window" 5)" || fail "S did not open the scores window"
keys "$scores" Tab Return
for _ in $(seq 1 25); do
  [ -s "$scratch/opened" ] && break
  sleep 0.2
done
grep -q 'e=[0-9]' "$scratch/opened" 2>/dev/null || fail "no results address was opened"
wait_gone "Dialog window" 5 || fail "the scores window did not close after publishing"

step "Esc, Y: the game ends"
quit_game
step "done"
