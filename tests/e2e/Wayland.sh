#!/usr/bin/env bash
# The game on native Wayland: weston (its X11 backend on a private Xvfb, pixman renderer) and the
# game with SDL's Wayland driver and no DISPLAY at all. Read off weston's screenshots (ImageMagick):
# the intro and the game window draw; a click takes a block out; the options dialog opens over the
# game window, keeps the keyboard when the game window is clicked and closes with the game window
# taking keys again; the window moves when its panel is dragged (the compositor's own move); the
# quit question's "Yes" ends the game with 0; and on outputs of scale 2 and 3 the game draws every
# pixel as a crisp square of 2 x 2 or 3 x 3 and a click still takes a block out.
# The protocol the game speaks shows its app id (the application id), the titles, and the options
# dialog made the game window's child.
# Usage: Wayland.sh <morvane binary> <data folder> <Xvfb> <xdotool> <weston> <weston-screenshooter>
#        <app id>
set -uo pipefail

game="$(realpath "$1")"
data="$(realpath "$2")"
xvfb="$3"
xdotool="$4"
weston="$5"
screenshooter="$6"
app_id="$7"

# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
e2e_leak_suppressions
weston_pid=""
e2e_on_exit() {
  e2e_stop "$weston_pid"
}
e2e_on_fail() {
  [ ! -s "$scratch/game.err" ] || { echo "game:"; cat "$scratch/game.err"; } >&2
  [ ! -s "$scratch/weston.log" ] || { echo "weston:"; tail -n 20 "$scratch/weston.log"; } >&2
}
e2e_begin wayland 110
e2e_check_game
command -v convert >/dev/null && command -v compare >/dev/null || fail "ImageMagick is not installed"
e2e_copy_data "$scratch/data"
mkdir -m 700 "$scratch/compositor" "$scratch/shots"

# The game window's background, where no picture covers it.
lavender="#c0c0ff"

# Starts weston with an output of $1 x $2 at scale $3 on a fresh Xvfb; sets socket to its path.
start_weston() {
  e2e_stop "$weston_pid"
  e2e_start_xvfb "$(($1 * $3 + 64))x$(($2 * $3 + 64))x24"
  rm -rf "$scratch/compositor"/*
  XDG_RUNTIME_DIR="$scratch/compositor" "$weston" --backend=x11-backend.so --use-pixman \
    --no-config --socket=wayland-e2e --width="$1" --height="$2" --scale="$3" --idle-time=0 \
    --debug >"$scratch/weston.log" 2>&1 &
  weston_pid=$!
  socket="$scratch/compositor/wayland-e2e"
  for _ in $(seq 1 50); do
    [ -S "$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended: $(tail -n 5 "$scratch/weston.log")"
    sleep 0.1
  done
  [ -S "$socket" ] || fail "weston made no socket"
  # The pointer rests over weston's window, which so gets the keys that xdotool types.
  xdo mousemove 5 5 >/dev/null
  sleep 1
}

# Starts the game on weston with its own runtime folder and nothing of X11 in its environment;
# further arguments go to env (WAYLAND_DEBUG=1, for example).
start_game() {
  local run
  run="$(mktemp -d "$scratch/run.XXXXXX")"
  chmod 700 "$run"
  (cd "$scratch/data" && exec env -u DISPLAY -u MORVANE_SCALE SDL_VIDEODRIVER=wayland \
    SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$run" "$@" timeout 60 \
    "$game" 2>"$scratch/game.err") &
  game_pid=$!
}

# Takes a screenshot of weston's output into $scratch/shots/$1.png.
shot() {
  local taken
  rm -f "$scratch/shots"/wayland-screenshot-*.png
  (cd "$scratch/shots" && WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$scratch/compositor" \
    timeout 10 "$screenshooter" >/dev/null 2>&1) || fail "weston took no screenshot"
  taken="$(ls "$scratch/shots"/wayland-screenshot-*.png 2>/dev/null | head -n1)"
  [ -n "$taken" ] || fail "the screenshot was not written"
  mv "$taken" "$scratch/shots/$1.png"
}

# The box of the lavender pixels of screenshot $1 as "width height left top"; empty when none.
lavender_box() {
  convert "$scratch/shots/$1.png" -alpha off -fill black +opaque "$lavender" -fill white \
    -opaque "$lavender" -format '%@' info: 2>/dev/null | sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p'
}

# Waits up to $2 seconds until the lavender box of the screen is $1 ("width height"); sets box.
wait_box() {
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$scratch/game.err")"
    shot wait
    read -r bw bh bx by <<<"$(lavender_box wait)"
    if [ "${bw:-0} ${bh:-0}" = "$1" ]; then
      box="$bw $bh $bx $by"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# How many pixels differ between screenshots $1 and $2 inside the box "width height left top" $3.
differing() {
  local w h x y
  read -r w h x y <<<"$3"
  convert "$scratch/shots/$1.png" -crop "${w}x${h}+${x}+${y}" +repage -alpha off "$scratch/shots/first.png"
  convert "$scratch/shots/$2.png" -crop "${w}x${h}+${x}+${y}" +repage -alpha off "$scratch/shots/second.png"
  compare -metric AE "$scratch/shots/first.png" "$scratch/shots/second.png" null: 2>&1 |
    sed 's/[^0-9].*//'
}

# Moves the pointer to client point ($1, $2) of the game window at output scale $3 and clicks.
click_client() {
  xdo mousemove $((gx + $1 * $3)) $((gy + $2 * $3)) >/dev/null || fail "cannot move the pointer"
  sleep 0.2
  xdo mousemove $((gx + $1 * $3 + 1)) $((gy + $2 * $3 + 1)) >/dev/null
  sleep 0.3
  xdo click 1 >/dev/null || fail "cannot click"
}

# Clicks squares of the board at scale $1 until one click changes the board's picture: a block
# was taken out (a lone square changes nothing). Board squares are 30 pixels, the board 450.
take_out_a_block() {
  local scale="$1" board column row changed
  board="$((450 * scale)) $((450 * scale)) $gx $gy"
  for column in 2 7 12 4 9 0 14 5 10 3; do
    for row in 14 12 10; do
      xdo mousemove $((gx + (column * 30 + 15) * scale)) $((gy + (row * 30 + 15) * scale)) >/dev/null
      sleep 0.5
      shot before
      xdo click 1 >/dev/null
      sleep 1.5
      shot after
      changed="$(differing before after "$board")"
      [ "${changed:-0}" -gt $((300 * scale * scale)) ] && return 0
    done
  done
  fail "no click on the board took a block out"
}

step "starting weston on a private Xvfb"
start_weston 1024 768 1

step "the intro draws"
start_game
wait_box "400 400" 15 || fail "the intro did not draw (lavender box: $(lavender_box wait))"
read -r _ _ ix iy <<<"$box"

step "a click on the intro brings the game window, which draws"
xdo mousemove $((ix + 200)) $((iy + 200)) >/dev/null
sleep 0.2
xdo click 1 >/dev/null
wait_box "704 484" 15 || fail "the game window did not draw (lavender box: $(lavender_box wait))"
read -r _ _ gx gy <<<"$box"
game_box="$box"

step "a click takes a block out"
take_out_a_block 1

step "the options dialog opens over the game window and keeps the keyboard"
xdo mousemove $((gx + 300)) $((gy + 470)) >/dev/null
sleep 0.5
shot alone
xdo key o >/dev/null
sleep 1.5
shot options
[ "$(differing alone options "$game_box")" -gt 20000 ] || fail "O opened no dialog over the game window"
# A click on the blocked game window: no take-out, and Esc still reaches the dialog.
click_client 225 225 1
sleep 1
xdo key Escape >/dev/null
sleep 1.5
shot closed
[ "$(differing alone closed "$game_box")" -lt 2000 ] ||
  fail "Esc after a click on the game window did not close the options over an unchanged board"

step "the game window takes the keys again once the dialog is gone"
xdo key o >/dev/null
sleep 1.5
shot again
[ "$(differing alone again "$game_box")" -gt 20000 ] || fail "O after the dialog closed opened nothing"
xdo key Escape >/dev/null
sleep 1.5

step "dragging the panel moves the game window"
xdo mousemove $((gx + 693)) $((gy + 43)) >/dev/null
sleep 0.3
xdo mousedown 1 >/dev/null
sleep 0.2
for _ in 1 2 3 4 5; do
  xdo mousemove_relative --sync -- 12 9 >/dev/null
  sleep 0.1
done
xdo mouseup 1 >/dev/null
sleep 1
wait_box "704 484" 5 || fail "the game window is gone after the drag"
read -r _ _ mx my <<<"$box"
[ "$((mx - gx))" = 60 ] && [ "$((my - gy))" = 45 ] ||
  fail "the game window moved from ($gx, $gy) to ($mx, $my), expected a move of (60, 45)"
gx="$mx"
gy="$my"

step "the quit question's Yes ends the game with 0"
xdo mousemove $((gx + 300)) $((gy + 470)) >/dev/null
xdo key Escape >/dev/null
sleep 1.5
xdo key y >/dev/null
e2e_expect_end "Yes in the quit question"
[ ! -s "$scratch/game.err" ] || fail "the game wrote to standard error: $(cat "$scratch/game.err")"

# On an output of scale $1 the intro and the game window are $1 times larger in pixels, every
# $1 x $1 square of the game window is one colour, and a click still takes a block out.
check_output_scale() {
  local scale="$1" crisp blurred
  step "on an output of scale $scale the game draws crisp and a click takes a block out"
  start_weston 800 600 "$scale"
  start_game
  wait_box "$((400 * scale)) $((400 * scale))" 15 ||
    fail "the intro did not draw at scale $scale (lavender box: $(lavender_box wait))"
  read -r _ _ ix iy <<<"$box"
  xdo mousemove $((ix + 200 * scale)) $((iy + 200 * scale)) >/dev/null
  sleep 0.2
  xdo click 1 >/dev/null
  wait_box "$((704 * scale)) $((484 * scale))" 15 ||
    fail "the game window did not draw at scale $scale (lavender box: $(lavender_box wait))"
  read -r _ _ gx gy <<<"$box"
  # Sampled down and up again, a picture of whole squares is unchanged. The pointer, which is
  # drawn into the screenshot, goes out of the way first.
  xdo mousemove 5 5 >/dev/null
  sleep 0.5
  shot crisp
  crisp="$((704 * scale))x$((484 * scale))+$gx+$gy"
  convert "$scratch/shots/crisp.png" -crop "$crisp" +repage -alpha off "$scratch/shots/client.png"
  convert "$scratch/shots/client.png" -sample "704x484!" -sample "$((704 * scale))x$((484 * scale))!" \
    "$scratch/shots/resampled.png"
  blurred="$(compare -metric AE "$scratch/shots/client.png" "$scratch/shots/resampled.png" null: 2>&1 | sed 's/[^0-9].*//')"
  [ "$blurred" = 0 ] || fail "$blurred pixels of the game window are not in crisp $scale x $scale squares"
  take_out_a_block "$scale"
  kill -TERM "$game_pid"
  e2e_expect_end "SIGTERM at scale $scale"
}
check_output_scale 2
check_output_scale 3

step "the game's app id is $app_id and the options dialog is the game window's child"
start_weston 1024 768 1
start_game WAYLAND_DEBUG=1
wait_box "400 400" 15 || fail "the intro did not draw"
read -r _ _ ix iy <<<"$box"
xdo mousemove $((ix + 200)) $((iy + 200)) >/dev/null
sleep 0.2
xdo click 1 >/dev/null
wait_box "704 484" 15 || fail "the game window did not draw"
read -r _ _ gx gy <<<"$box"
xdo mousemove $((gx + 300)) $((gy + 470)) >/dev/null
sleep 0.5
xdo key o >/dev/null
sleep 1.5
kill -TERM "$game_pid"
e2e_expect_end "SIGTERM with the options open"
protocol="$scratch/game.err"
grep -q "set_app_id(\"$app_id\")" "$protocol" || fail "the game set no app id $app_id"
! grep 'set_app_id(' "$protocol" | grep -qv "set_app_id(\"$app_id\")" || fail "a window set another app id"
grep -q 'set_title("Morvane")' "$protocol" || fail "no window was titled Morvane"
options="$(sed -n 's/.*-> \(xdg_toplevel@[0-9]*\)\.set_title("Morvane – Options").*/\1/p' "$protocol" | tail -n1)"
[ -n "$options" ] || fail "no window was titled Morvane – Options"
grep -q -- "-> $options\.set_parent(xdg_toplevel@" "$protocol" || fail "the options dialog has no parent"
step "passed"
