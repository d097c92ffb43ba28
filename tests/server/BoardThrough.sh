#!/usr/bin/env bash
# A numbered board from the game to its page: the built game in a private Xvfb plays board
# 2 814 406 (chosen in the boards window) to the end with the clicks the fixture computes, records
# the result, publishes it through a stand-in browser, and the service's page of that board lists it
# with its line. Then the board of the day: two runs on one (faked) UTC date show one board, the
# same as its number typed in, and the next date shows another.
# Usage: BoardThrough.sh <morvane> <data folder> <morvane-results> <results_fixture> <libfaketime>
#        [Xvfb] [xdotool]
set -uo pipefail

game="$(realpath "$1")"
data="$(realpath "$2")"
service="$(realpath "$3")"
fixture="$(realpath "$4")"
faketime="$5"
xvfb="${6:-Xvfb}"
xdotool="${7:-xdotool}"

# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
e2e_leak_suppressions
e2e_on_fail() {
  [ ! -f "$scratch/service.log" ] || tail -n 20 "$scratch/service.log" >&2
}
e2e_begin board 150

board=2814406
step "starting the results service and Xvfb"
e2e_start_service
e2e_copy_data "$scratch/data"
e2e_runtime_folder
e2e_stand_in_browser
e2e_start_xvfb 1024x768x24

# Starts the game (under faketime when a date is given), opens the boards window with B and leaves
# its window in boards.
open_boards() {
  if [ -n "${1:-}" ]; then
    e2e_start_game "$scratch/data" 60 FAKETIME="@$1 12:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 \
      LD_PRELOAD="$faketime"
  else
    e2e_start_game "$scratch/data" 120
  fi
  e2e_click_intro
  sleep 0.3
  # Keys go where the pointer is: no window manager gives the focus.
  xdo mousemove --window "$main" 600 25 >/dev/null
  xdo key b
  boards="$(wait_window "Morvane - Boards" 5)" || fail "B opened no boards window"
  # A click on the window's heading settles the pointer's buttons after the intro's click.
  click_at "$boards" 30 20
}

# Types a board number into the boards window's field and plays it.
play_number() {
  xdo type "$1"
  xdo key Return
  wait_gone "Morvane - Boards" 5 || fail "the boards window stayed open"
  sleep 0.3
}

# The board area of the game window (480 x 480 from its client origin) as a checksum, the pointer
# resting on the panel so that no block is lit.
board_picture() {
  xdo mousemove --window "$main" 600 25 >/dev/null
  sleep 0.4
  import -window "$main" -crop 480x480+3+3 +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

quit_game() {
  e2e_ask_quit
  e2e_answer_yes "$quit"
  e2e_expect_end "quitting"
}

step "board $board through the boards window, played to its end"
mapfile -t clicks < <("$fixture" clicks "$board" 1)
score="${clicks[0]}"
[ "${#clicks[@]}" -gt 2 ] || fail "the fixture gave no game"
open_boards
play_number "$board"
for click in "${clicks[@]:1}"; do
  read -r x y <<<"$click"
  xdo mousemove --window "$main" $((x + 3)) $((y + 3)) >/dev/null
  xdo click 1 >/dev/null
  # The take-out plays for about 0.45 s; a click during it would be ignored.
  sleep 0.6
done
xdo mousemove --window "$main" 600 30 >/dev/null
result="$(wait_window "Morvane - Result" 5)" || fail "no result window after the last take-out"
xdo mousemove --window "$result" 30 20 >/dev/null
xdo type "Kim"
xdo key Return
wait_gone "Morvane - Result" 5 || fail "the result window stayed open"

step "Publish sends the result with its line"
xdo mousemove --window "$main" 600 25 >/dev/null
xdo key s
scores="$(wait_window "Morvane - Scores" 5)" || fail "S opened no scores window"
e2e_publish "$scores"
head -n1 "$scratch/page" | grep -q " 200" || fail "the publish answer: $(grep -o 'could not be checked[^<]*' "$scratch/page" || head -n1 "$scratch/page")"
grep -qF "<td class=\"name\">Kim</td><td class=\"score\">$score</td>" "$scratch/page" ||
  fail "the published row is not Kim's $score"
wait_gone "Morvane - Scores" 10 || fail "the scores window stayed open"
quit_game

step "the board's page lists the result and replays its line"
fetch "/board?n=$board" >"$scratch/board.html" || fail "cannot read the board's page"
grep -q "<h1>Board 2 814 406</h1>" "$scratch/board.html" || fail "the board's page has no heading"
grep -qF "Kim" "$scratch/board.html" || fail "the board's page lacks the result"
replay="$(grep -o 'href="/board?n=[0-9]*&amp;line=[0-9]*&amp;step=0"' "$scratch/board.html" | head -n1 |
  sed 's/^href="//; s/"$//; s/&amp;/\&/g')"
[ -n "$replay" ] || fail "the board's page links no replay"
fetch "${replay%step=0}step=3" >"$scratch/replay.html" || fail "cannot read the replay"
grep -q '<strong id="step">3</strong> of '"$((${#clicks[@]} - 1))" "$scratch/replay.html" ||
  fail "the replay does not stand at take-out 3 of the line"

step "the board of the day: one board for two runs on one date, another the next day"
open_boards 2027-01-04
xdo key Escape
wait_gone "Morvane - Boards" 5 || fail "Esc left the boards window open"
xdo mousemove --window "$main" 600 25 >/dev/null
xdo key d
first="$(board_picture)"
quit_game
open_boards 2027-01-04
xdo key Escape
wait_gone "Morvane - Boards" 5 || fail "Esc left the boards window open"
xdo mousemove --window "$main" 600 25 >/dev/null
xdo key d
[ "$(board_picture)" = "$first" ] || fail "the board of the day changed within the day"
quit_game
open_boards
play_number "$("$fixture" daily 2027 1 4)"
[ "$(board_picture)" = "$first" ] || fail "D did not play the board of the day's number"
quit_game
open_boards 2027-01-05
xdo key Escape
wait_gone "Morvane - Boards" 5 || fail "Esc left the boards window open"
xdo mousemove --window "$main" 600 25 >/dev/null
xdo key d
[ "$(board_picture)" != "$first" ] || fail "the next day has the same board"
quit_game
step "passed"
