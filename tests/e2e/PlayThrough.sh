#!/usr/bin/env bash
# Plays the built game end to end on a private Xvfb display: start-up refusals, the intro skipped
# with a click, a second copy turned away, a few board clicks, the rules window closed with Enter,
# the quit question's "Yes", a game window that opens without its skins, and one whose state.dat,
# table.dat, icon and a sound are FIFOs or a link to /dev/zero.
# Usage: PlayThrough.sh <morvane binary> <data folder> [Xvfb] [xdotool]
set -uo pipefail

# Absolute paths: the game runs from folders of its own.
game="$(realpath "$1")"
data="$(realpath "$2")"
xvfb="${3:-Xvfb}"
xdotool="${4:-xdotool}"

# Sanitizer builds of the game report leaks at exit; the project's suppressions (the font
# library's caches) apply here as in every suite, also when CTest is run by hand.
suppressions="$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"
if [ -z "${LSAN_OPTIONS:-}" ] && [ -f "$suppressions" ]; then
  export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
fi

# Every wait below is bounded; together they stay well under the test's 60 seconds.
started=$SECONDS
scratch="$(mktemp -d "${TMPDIR:-/tmp}/morvane-e2e.XXXXXX")"
xvfb_pid=""
game_pid=""

watchdog_pid=""

cleanup() {
  [ -z "$watchdog_pid" ] || kill "$watchdog_pid" 2>/dev/null
  # The game runs under timeout, which passes TERM on to it; KILL only if that is not enough.
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$game_pid" 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "FAIL: stopped (after $((SECONDS - started)) s; the limit is 45 s)" >&2; exit 130' INT TERM
# CTest's own timeout would kill this script without its cleanup, so the script ends itself first:
# no foreground step waits longer than 10 s, so the cleanup starts before 55 s. The watchdog keeps
# no output open (CTest waits for those) and takes its sleep with it when it is stopped.
(
  trap 'kill "$nap" 2>/dev/null; exit 0' TERM
  sleep 45 &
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

# The game reads and writes its files in the working directory: give it a copy of its own, and a
# private runtime folder for its single-copy lock.
cp -r "$data" "$scratch/data" || fail "cannot copy the data folder"
mkdir -m 700 "$scratch/run" "$scratch/empty"
export XDG_RUNTIME_DIR="$scratch/run"

step "without a display the game refuses to start"
(cd "$scratch/data" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$game" \
  >"$scratch/nodisplay.out" 2>"$scratch/nodisplay.err")
code=$?
[ "$code" -ne 0 ] && [ "$code" -ne 124 ] || fail "no display: exit code $code, expected a failure"
grep -qi "display" "$scratch/nodisplay.err" || fail "no display: nothing said on standard error"

step "a missing intro clip ends with code 1"
# The dummy driver shows no message box, so the run cannot wait for an OK. The data folder is
# named, so that an installed copy of the game's data cannot stand in for the empty one.
(cd "$scratch/empty" && SDL_VIDEODRIVER=dummy timeout 10 "$game" --data "$scratch/empty" \
  >/dev/null 2>&1)
code=$?
[ "$code" -eq 1 ] || fail "missing clip: exit code $code, expected 1"

step "starting Xvfb"
# Xvfb picks a free display itself and writes its number to the descriptor given.
exec 3>"$scratch/display"
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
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
xdo() { timeout 5 "$xdotool" "$@"; }

# Waits up to $2 seconds for a window titled exactly $1 and prints its id.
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

# Clicks the left button at client point ($2, $3) of window $1; the engines' dialog frame is 3
# pixels wide, so client coordinates start 3 pixels into the system window. Controls take the
# pointer when it moves over them, as with a real hand: the pointer arrives in two moves, so the
# window sees a move over the control even when the first one came before its controls existed.
click_at() {
  xdo mousemove --window "$1" $(($2 + 5)) $(($3 + 5)) || fail "cannot move the pointer"
  sleep 0.1
  xdo mousemove --window "$1" $(($2 + 3)) $(($3 + 3)) || fail "cannot move the pointer"
  sleep 0.15
  xdo click 1 || fail "cannot click"
  sleep 0.25
}

# Starts the game from folder $1 in the background.
start_game() {
  (cd "$1" && exec env -u SDL_VIDEODRIVER timeout 25 "$game") &
  game_pid=$!
}

# Waits for the intro, clicks it away and sets main to the game window.
skip_intro() {
  local intro
  intro="$(wait_window "Main window" 15)" || fail "the intro window did not appear"
  step "clicking through the intro"
  xdo mousemove --window "$intro" 200 200 || fail "cannot reach the intro"
  xdo click 1
  main="$(wait_window "MVN Morvane" 15)" || fail "the game window did not appear after the intro"
  if xdo search --onlyvisible --name "^Main window\$" >/dev/null 2>&1; then
    sleep 1
    xdo search --onlyvisible --name "^Main window\$" >/dev/null 2>&1 && fail "the intro stayed open"
  fi
  # The intro ends on the press and is gone before the release arrives, so SDL may still count the
  # button as held and drop the next press. One click on the board first settles that.
  click_at "$main" 240 460
}

# Ends the game through the quit question and checks that it ended with 0 after saving state.dat
# in folder $1 (unless $2 is "unsaved": a state.dat that is no file is never replaced).
quit_game() {
  local quit code
  step "quitting through the quit question"
  # The close button (28 x 24) stands at the top right of the 704-pixel client area.
  click_at "$main" 688 12
  if ! quit="$(wait_window "Dialog window" 5)"; then
    echo "warning: the first click on the close button was lost; clicking again" >&2
    click_at "$main" 688 12
    quit="$(wait_window "Dialog window" 5)" || fail "the quit question did not appear"
  fi
  # "Yes" (100 x 40) at (294 / 2 - 100 - 10, 194 - 40 - 10) in the quit window's client area.
  click_at "$quit" 87 164
  wait "$game_pid"
  code=$?
  game_pid=""
  [ "$code" -eq 0 ] || fail "the game ended with code $code, expected 0"
  [ "${2:-}" = unsaved ] || [ -s "$1/state.dat" ] || fail "quitting did not write state.dat"
}

step "the game starts on display $DISPLAY"
start_game "$scratch/data"
skip_intro

step "a second copy is turned away with code 2"
(cd "$scratch/data" && env -u SDL_VIDEODRIVER timeout 10 "$game" >"$scratch/second.out" 2>&1)
code=$?
[ "$code" -eq 2 ] || fail "second copy: exit code $code, expected 2"
[ ! -s "$scratch/second.out" ] || fail "second copy said something: $(cat "$scratch/second.out")"
xdo search --name "^MVN Morvane\$" | wc -l | grep -qx 1 || fail "a second game window appeared"

step "clicking board squares"
# Pictures of the window before and after, where ImageMagick is at hand: the board must react
# (a highlighted or taken-out block). With eight clicks on a random board, missing every block of
# two or more squares is practically impossible.
shoot() { command -v import >/dev/null && timeout 5 import -window "$main" "$1" 2>/dev/null; }
shoot "$scratch/before.png"
# The board fills the client area's left 480 x 480 pixels.
for point in "100 100" "240 240" "400 60" "60 420" "300 300" "20 20" "460 460" "380 180"; do
  click_at "$main" $point
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended while playing"
done
if shoot "$scratch/after.png" && [ -s "$scratch/before.png" ] && command -v compare >/dev/null; then
  changed="$(compare -metric AE "$scratch/before.png" "$scratch/after.png" null: 2>&1)"
  [ "${changed%% *}" != 0 ] || fail "the board did not react to the clicks"
fi

step "the rules window opens from the help button and Enter plays on"
# The help button (28 x 24) stands left of the down and close buttons, 2 pixels apart.
click_at "$main" 628 12
wait_window "Dialog window" 10 >/dev/null || fail "the rules window did not appear"
xdo key Return || fail "cannot press Enter"
deadline=$((SECONDS + 10))
while xdo search --onlyvisible --name "^Dialog window\$" >/dev/null 2>&1; do
  [ $SECONDS -lt $deadline ] || fail "Enter did not close the rules window"
  sleep 0.2
done
kill -0 "$game_pid" 2>/dev/null || fail "the game ended with the rules window"
quit_game "$scratch/data"

step "without its skins the game window still opens"
cp -r "$data" "$scratch/noskins" || fail "cannot copy the data folder"
rm -rf "$scratch/noskins/SKINS"
start_game "$scratch/noskins"
skip_intro
quit_game "$scratch/noskins"

step "files that are no files are passed over: FIFOs, a link to /dev/zero"
# A FIFO makes a plain open wait for a writer for ever, /dev/zero fills the memory: the game must
# open its windows as if the files were missing, and replace none of them.
cp -r "$data" "$scratch/odd" || fail "cannot copy the data folder"
rm -f "$scratch/odd/icon.bmp" "$scratch/odd/WAV/over.wav"
mkfifo "$scratch/odd/icon.bmp" "$scratch/odd/state.dat" "$scratch/odd/WAV/over.wav" ||
  fail "cannot make FIFOs"
ln -s /dev/zero "$scratch/odd/table.dat" || fail "cannot link table.dat"
start_game "$scratch/odd"
skip_intro
quit_game "$scratch/odd" unsaved
[ -p "$scratch/odd/state.dat" ] || fail "state.dat was replaced"
[ "$(readlink "$scratch/odd/table.dat")" = /dev/zero ] || fail "table.dat was replaced"
step "passed"
