#!/usr/bin/env bash
# The built game on private Xvfb displays as a desktop treats it: on a 640 x 480 screen without a
# window manager every window is shown reduced, whole and inside the screen, and the game window's
# close button and the quit question's "Yes" answer clicks where they are shown; under openbox the intro closed with Alt+F4
# opens the game window, the game window closed with Alt+F4 asks the quit question (placed centred
# over it) and its "Yes" ends with 0, the scores window opened and closed again and again with both
# cores busy never ends the game, and SIGTERM and SIGHUP save state.dat and end with 0 without a
# question, also while the quit question is open.
# Usage: Desktop.sh <morvane binary> <data folder> <Xvfb> <xdotool> [openbox]
set -uo pipefail

game="$(realpath "$1")"
data="$(realpath "$2")"
xvfb="$3"
xdotool="$4"
openbox="${5:-}"

# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
e2e_leak_suppressions
load_pids=()
e2e_on_exit() {
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null; done
}
# The script ends itself before CTest's timeout, so that its cleanup runs.
e2e_begin desktop 50
e2e_check_game
e2e_copy_data "$scratch/data"
e2e_runtime_folder

# Starts Xvfb with a screen of $1 (for example 640x480x24), without a window manager.
start_display() {
  e2e_stop "$wm_pid"
  e2e_start_xvfb "$1"
}

# The top-left corner of window $1 as "x y".
corner() {
  xdo getwindowgeometry "$1" | sed -n 's/^ *Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p'
}

start_game() {
  e2e_start_game "$scratch/data" 25
}

# Waits for the game to end and checks that it ended with 0 after writing state.dat.
expect_saved_end() {
  e2e_expect_end "$1"
  [ -s "$scratch/data/state.dat" ] || fail "$1: state.dat was not written"
}

# What a desktop's Alt+F4 does: openbox closes the window that has the focus.
close_from_desktop() {
  xdo windowactivate --sync "$1" >/dev/null 2>&1 || xdo windowfocus --sync "$1" >/dev/null 2>&1
  sleep 0.2
  xdo key alt+F4 >/dev/null || fail "cannot press Alt+F4"
}

# The outer size of window $1 as "width height".
size() {
  xdo getwindowgeometry "$1" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'
}

# Checks that window $1 (named $2) lies wholly inside the 640 x 480 screen, and, where ImageMagick
# is at hand, that the screen shows its frame there: the light outer ring at the top-left corner,
# the dark one at the bottom-right.
expect_inside() {
  local x y w h shot light dark
  read -r x y <<<"$(corner "$1")"
  read -r w h <<<"$(size "$1")"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 640 ] && [ $((y + h)) -le 480 ] ||
    fail "$2 ($w x $h at $x, $y) is not inside the 640 x 480 screen"
  command -v import >/dev/null && command -v convert >/dev/null || return 0
  shot="$scratch/screen.png"
  timeout 5 import -window root "$shot" 2>/dev/null || fail "cannot take a picture of the screen"
  light="$(convert "$shot" -format "%[hex:p{$x,$y}]" info: 2>/dev/null)"
  dark="$(convert "$shot" -format "%[hex:p{$((x + w - 1)),$((y + h - 1))}]" info: 2>/dev/null)"
  [ "${light:0:6}" = D4D0C8 ] && [ "${dark:0:6}" = 404040 ] ||
    fail "$2: the screen shows $light and $dark at its corners, not its frame"
}

# Clicks the client point ($2, $3) of window $1, whose client area is $4 x $5 pixels in the game's
# own measure, where the reduced window shows it: the screen pixel under that pixel's centre, inside
# the frame's three one-pixel rings.
click_reduced() {
  local w h sx sy
  read -r w h <<<"$(size "$1")"
  sx=$((3 + (2 * $2 + 1) * (w - 6) / (2 * $4)))
  sy=$((3 + (2 * $3 + 1) * (h - 6) / (2 * $5)))
  xdo mousemove --window "$1" $((sx + 2)) $((sy + 2)) >/dev/null || fail "cannot move the pointer"
  sleep 0.1
  xdo mousemove --window "$1" "$sx" "$sy" >/dev/null || fail "cannot move the pointer"
  sleep 0.15
  xdo click 1 >/dev/null || fail "cannot click"
}

step "on a 640 x 480 screen every window is reduced, whole and inside it"
start_display 640x480x24
start_game
intro="$(wait_window intro 15)" || fail "the intro window did not appear"
# 710 x 490 does not fit: every window is shown at seven eighths, 400 x 400 as 350 x 350, centred.
read -r ix iy <<<"$(corner "$intro")"
read -r iw ih <<<"$(size "$intro")"
[ "$ix $iy $iw $ih" = "144 64 350 350" ] ||
  fail "the intro is $iw x $ih at ($ix, $iy), expected 350 x 350 at (144, 64)"
xdo mousemove --window "$intro" 175 175 >/dev/null
xdo click 1 >/dev/null
main="$(wait_window game 15)" || fail "the game window did not appear"
sleep 0.5
read -r gw gh <<<"$(size "$main")"
[ "$gw $gh" = "621 429" ] || fail "the game window is $gw x $gh, expected 621 x 429"
expect_inside "$main" "the game window"
# The close button (28 x 24) at the top right of the 704 x 484 client area asks the quit question.
click_reduced "$main" 688 12 704 484
if ! quit="$(wait_window "Morvane - Quit" 5)"; then
  # The intro ends on the press, so SDL may still count the button as held and drop this one.
  echo "warning: the first click on the close button was lost; clicking again" >&2
  click_reduced "$main" 688 12 704 484
  quit="$(wait_window "Morvane - Quit" 5)" || fail "the close button asked no question"
fi
sleep 0.3
expect_inside "$quit" "the quit question"
# "Yes" (100 x 40) at (37, 144) in the question's 294 x 194 client area.
click_reduced "$quit" 87 164 294 194
expect_saved_end "Yes on the reduced quit question"

if [ -z "$openbox" ] || [ ! -x "$openbox" ]; then
  echo "openbox is not installed: the window manager's part is skipped"
  exit 0
fi

step "under openbox the intro closed with Alt+F4 opens the game window"
start_display 1024x768x24
"$openbox" --sm-disable >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
sleep 1
kill -0 "$wm_pid" 2>/dev/null || fail "openbox ended: $(cat "$scratch/openbox.log")"
rm -f "$scratch/data/state.dat"
start_game
intro="$(wait_window intro 15)" || fail "the intro window did not appear"
close_from_desktop "$intro"
main="$(wait_window game 10)" || fail "the game window did not open after the intro closed"
wait_gone intro 5 || fail "the intro stayed open"

step "the game window closed with Alt+F4 asks the quit question, centred over it"
close_from_desktop "$main"
quit="$(wait_window "Morvane - Quit" 5)" || fail "Alt+F4 on the game window asked no question"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended without an answer"
read -r gx gy <<<"$(corner "$main")"
read -r qx qy <<<"$(corner "$quit")"
# The question's 294 x 194 client area is centred over the 710 x 490 game window.
[ "$qx" = $((gx + 208)) ] && [ "$qy" = $((gy + 148)) ] ||
  fail "the question stands at ($qx, $qy) over a game window at ($gx, $gy)"
e2e_answer_yes "$quit"
expect_saved_end "Yes"

step "the scores window opened and closed 12 times with both cores busy"
rm -f "$scratch/data/state.dat"
start_game
e2e_click_intro
sleep 0.5
for _ in 1 2; do
  (while :; do :; done) &
  load_pids+=($!)
done
# Each round sends the windows their events while others are being destroyed: an event sent to a
# window that is already gone used to end the game with an X error.
for round in $(seq 1 12); do
  # "Scores" (100 x 40) at (595, 370) in the game window's client area.
  click_at "$main" 645 390
  scores="$(wait_window "Morvane - Scores" 5)" || fail "round $round: the scores window did not open"
  if [ $((round % 2)) = 0 ]; then
    close_from_desktop "$scores"
  else
    # Escape answers "Close".
    xdo windowactivate --sync "$scores" >/dev/null 2>&1
    xdo key Escape >/dev/null || fail "cannot press Escape"
  fi
  wait_gone "Morvane - Scores" 5 || fail "round $round: the scores window stayed open"
  kill -0 "$game_pid" 2>/dev/null || fail "round $round: the game ended"
done
for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null; done
load_pids=()
kill -TERM "$game_pid"
expect_saved_end "SIGTERM after the scores rounds"

step "SIGHUP with the quit question open saves and ends with 0"
rm -f "$scratch/data/state.dat"
start_game
e2e_click_intro
sleep 0.5
close_from_desktop "$main"
wait_window "Morvane - Quit" 5 >/dev/null || fail "Alt+F4 on the game window asked no question"
kill -HUP "$game_pid"
expect_saved_end "SIGHUP"

step "done in $((SECONDS - started)) s"
