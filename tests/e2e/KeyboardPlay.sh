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

# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
e2e_leak_suppressions
# The whole game takes most of the time: every take-out animates for about a second, and keys
# that arrive meanwhile move the cursor but take nothing.
limit=200
# The script ends itself before CTest's timeout, so that its cleanup always runs.
e2e_begin keys "$limit"
e2e_check_game

# A browser stand-in: SDL opens web addresses with xdg-open, found on the PATH.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$scratch/opened"
EOF
chmod +x "$scratch/bin/xdg-open"
e2e_runtime_folder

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
  e2e_copy_data "$scratch/data"
  e2e_start_game "$scratch/data" $((limit - 10)) -u MORVANE_SCALE PATH="$scratch/bin:$PATH"
  local intro
  intro="$(wait_window intro 15)" || fail "the intro window did not appear"
  keys "$intro" space
  main="$(wait_window game 15)" || fail "the game window did not appear after the intro"
  wait_gone intro 5 || fail "a key did not end the intro"
}

# Esc asks to quit, Y answers; the game must end with 0.
quit_game() {
  keys "$main" Escape
  quit="$(wait_window "Morvane - Quit" 5)" || fail "Esc did not ask to quit"
  keys "$quit" y
  e2e_expect_end
}

step "1280 x 1024: the game window opens at its own size"
e2e_start_xvfb 1280x1024x24
start_game
[ "$(size_of "$main")" = "710 490" ] || fail "the game window is $(size_of "$main"), not 710 490"
quit_game

step "3840 x 2160: the game window opens twice as large"
e2e_start_xvfb 3840x2160x24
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
    result="$(xdo search --onlyvisible --name "^Morvane - Result\$" 2>/dev/null | head -n1)"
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
wait_gone "Morvane - Result" 5 || fail "Enter did not close the result window"
[ -s "$scratch/data/table.dat" ] || fail "the result was not recorded in table.dat"

step "S opens the scores; Tab to Publish and Enter publish the best result"
keys "$main" s
scores="$(wait_window "Morvane - Scores" 5)" || fail "S did not open the scores window"
keys "$scores" Tab Return
for _ in $(seq 1 25); do
  [ -s "$scratch/opened" ] && break
  sleep 0.2
done
grep -q 'e=[0-9]' "$scratch/opened" 2>/dev/null || fail "no results address was opened"
wait_gone "Morvane - Scores" 5 || fail "the scores window did not close after publishing"

step "Esc, Y: the game ends"
quit_game
step "done"
