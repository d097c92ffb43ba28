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

# The set-up the shell checks share: scratch folder, time limit, Xvfb, windows and clicks.
# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
e2e_leak_suppressions
# Every wait below is bounded; together they stay well under the test's 60 seconds. No foreground
# step waits longer than 10 s, so the cleanup starts before 55 s.
e2e_begin e2e 45
e2e_check_game

# The game reads and writes its files in the working directory: give it a copy of its own, and a
# private runtime folder for its single-copy lock.
e2e_copy_data "$scratch/data"
mkdir -m 700 "$scratch/empty"
e2e_runtime_folder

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
e2e_start_xvfb 1024x768x24

# Starts the game from folder $1 in the background.
start_game() {
  e2e_start_game "$1" 25
}

# Waits for the intro, clicks it away and sets main to the game window.
skip_intro() {
  step "clicking through the intro"
  e2e_click_intro
  if find_windows intro | grep -q . >/dev/null 2>&1; then
    sleep 1
    find_windows intro | grep -q . >/dev/null 2>&1 && fail "the intro stayed open"
  fi
  e2e_settle_pointer
}

# Ends the game through the quit question and checks that it ended with 0 after saving state.dat
# in folder $1 (unless $2 is "unsaved": a state.dat that is no file is never replaced).
quit_game() {
  step "quitting through the quit question"
  e2e_ask_quit
  e2e_answer_yes "$quit"
  e2e_expect_end
  [ "${2:-}" = unsaved ] || [ -s "$1/state.dat" ] || fail "quitting did not write state.dat"
}

step "the game starts on display $DISPLAY"
start_game "$scratch/data"
skip_intro

step "a second copy is turned away with code 2 and one line"
(cd "$scratch/data" && env -u SDL_VIDEODRIVER timeout 10 "$game" >"$scratch/second.out" 2>"$scratch/second.err")
code=$?
[ "$code" -eq 2 ] || fail "second copy: exit code $code, expected 2"
[ ! -s "$scratch/second.out" ] || fail "second copy wrote to standard output: $(cat "$scratch/second.out")"
[ "$(cat "$scratch/second.err")" = "morvane: the game is already running; its window is brought to the front" ] ||
  fail "second copy said: $(cat "$scratch/second.err")"
find_windows game | wc -l | grep -qx 1 || fail "a second game window appeared"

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
wait_window "Morvane - Rules" 10 >/dev/null || fail "the rules window did not appear"
xdo key Return || fail "cannot press Enter"
wait_gone "Morvane - Rules" 10 || fail "Enter did not close the rules window"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended with the rules window"
quit_game "$scratch/data"

step "without its skins the game window still opens"
e2e_copy_data "$scratch/noskins"
rm -rf "$scratch/noskins/SKINS"
start_game "$scratch/noskins"
skip_intro
quit_game "$scratch/noskins"

step "files that are no files are passed over: FIFOs, a link to /dev/zero"
# A FIFO makes a plain open wait for a writer for ever, /dev/zero fills the memory: the game must
# open its windows as if the files were missing, and replace none of them.
e2e_copy_data "$scratch/odd"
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
