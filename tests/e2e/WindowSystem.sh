#!/usr/bin/env bash
# The game under a window manager (openbox on a private Xvfb) as the X11 desktop sees it: the
# intro's and the game window's title "Morvane" and class (the application id); the window moved
# by dragging its panel, by the manager's own move; the options dialog titled "Morvane – Options",
# transient for the game window and of the dialog type, keeping the keyboard when the game window
# is clicked and handing it back when it closes; a second start that restores and activates the
# minimised game window, says so in one line and ends with 2; and the quit question's "Yes".
# Usage: WindowSystem.sh <morvane binary> <data folder> <app id> <Xvfb> <xdotool> <openbox> <xprop>
set -uo pipefail

game="$(realpath "$1")"
data="$(realpath "$2")"
app_id="$3"
xvfb="$4"
xdotool="$5"
openbox="$6"
xprop="$7"

# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
e2e_leak_suppressions
e2e_on_fail() {
  [ ! -s "$scratch/game.err" ] || cat "$scratch/game.err" >&2
}
e2e_begin windows 80
e2e_check_game
e2e_copy_data "$scratch/data"
e2e_runtime_folder

# The value of property $2 of window $1 as xprop prints it after the "=".
property() {
  "$xprop" -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= //p'
}
# The window that window $1 is transient for, in decimal.
transient_for() {
  local id
  id="$("$xprop" -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')"
  [ -n "$id" ] && printf '%d\n' "$id"
}
corner() {
  xdo getwindowgeometry "$1" | sed -n 's/^ *Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p'
}
active() {
  printf '%d\n' "$(xdo getactivewindow 2>/dev/null)"
}
# Waits up to 3 s until window $1 has the focus.
wait_active() {
  for _ in $(seq 1 15); do
    [ "$(active)" = "$(printf '%d' "$1")" ] && return 0
    sleep 0.2
  done
  return 1
}
# The title and the class of window $1 are $2 and the application id.
expect_identity() {
  local title class
  title="$(property "$1" _NET_WM_NAME)"
  [ "$title" = "\"$2\"" ] || fail "window $1 is titled $title, expected \"$2\""
  class="$(property "$1" WM_CLASS)"
  [ "$class" = "\"$app_id\", \"$app_id\"" ] || fail "window $1 has the class $class, expected $app_id"
}

step "starting Xvfb and openbox"
e2e_start_xvfb 1280x1024x24
"$openbox" --sm-disable >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
sleep 1
kill -0 "$wm_pid" 2>/dev/null || fail "openbox ended: $(cat "$scratch/openbox.log")"

step "the intro and the game window are titled Morvane, of the class $app_id"
(cd "$scratch/data" && exec env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy MORVANE_SCALE=1 \
  timeout 60 "$game" 2>"$scratch/game.err") &
game_pid=$!
intro="$(wait_window intro 15)" || fail "the intro window did not appear"
expect_identity "$intro" "Morvane"
e2e_click_intro
e2e_settle_pointer
expect_identity "$main" "Morvane"

step "dragging the panel moves the game window by the pointer's way"
read -r x0 y0 <<<"$(corner "$main")"
# An empty spot of the panel, right of "Score:", inside the window's drag area.
xdo mousemove --window "$main" 693 43 >/dev/null || fail "cannot move the pointer"
sleep 0.2
xdo mousedown 1 >/dev/null
sleep 0.2
for step in 1 2 3 4 5; do
  xdo mousemove_relative --sync -- 12 9 >/dev/null
  sleep 0.1
done
xdo mouseup 1 >/dev/null
sleep 0.5
read -r x1 y1 <<<"$(corner "$main")"
[ "$((x1 - x0))" = 60 ] && [ "$((y1 - y0))" = 45 ] ||
  fail "the window moved from ($x0, $y0) to ($x1, $y1), expected a move of (60, 45)"

step "the options dialog is transient for the game window and keeps the keyboard"
xdo windowactivate --sync "$main" >/dev/null 2>&1
xdo key o >/dev/null || fail "cannot press O"
options="$(wait_window "Morvane - Options" 5)" || fail "O did not open the options"
expect_identity "$options" "Morvane – Options"
transient="$(transient_for "$options")"
[ "$((transient))" = "$((main))" ] || fail "the options are transient for $transient, not $main"
[ "$(property "$options" _NET_WM_WINDOW_TYPE)" = "_NET_WM_WINDOW_TYPE_DIALOG" ] ||
  fail "the options are a $(property "$options" _NET_WM_WINDOW_TYPE) window"
wait_active "$options" || fail "the options dialog did not take the keyboard"
# A click on the blocked game window leaves the keyboard with the dialog.
click_at "$main" 200 200
wait_active "$options" || fail "a click on the game window took the keyboard from the options"
xdo key Escape >/dev/null
wait_gone "Morvane - Options" 5 || fail "Esc did not close the options"
wait_active "$main" || fail "the game window did not get the keyboard back"

step "a second start brings the minimised game window back and ends with 2"
xdo windowminimize --sync "$main" >/dev/null 2>&1 || fail "cannot minimise the game window"
(cd "$scratch/data" && env -u SDL_VIDEODRIVER timeout 10 "$game" >"$scratch/second.out" 2>"$scratch/second.err")
code=$?
[ "$code" -eq 2 ] || fail "the second start ended with $code, expected 2"
[ "$(cat "$scratch/second.err")" = "morvane: the game is already running; its window is brought to the front" ] ||
  fail "the second start said: $(cat "$scratch/second.err")"
wait_window game 5 >/dev/null || fail "the game window stayed minimised"
wait_active "$main" || fail "the game window was not activated"

step "the quit question's Yes ends the game with 0"
xdo key Escape >/dev/null
quit="$(wait_window "Morvane - Quit" 5)" || fail "Esc did not ask to quit"
transient="$(transient_for "$quit")"
[ "$((transient))" = "$((main))" ] || fail "the quit question is transient for $transient"
e2e_answer_yes "$quit"
e2e_expect_end "Yes"
step "passed"
