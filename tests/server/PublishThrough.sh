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

# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
e2e_leak_suppressions
e2e_on_fail() {
  [ ! -f "$scratch/service.log" ] || tail -n 20 "$scratch/service.log" >&2
}
# Every wait below is bounded; the script ends itself before CTest's timeout would, so the
# cleanup always runs.
e2e_begin publish 45

step "starting the results service"
e2e_start_service

step "a table.dat with one result and its line, and a stand-in browser"
e2e_copy_data "$scratch/data"
e2e_runtime_folder
name=$'Zo\xeb <b>'
score="$("$fixture" table "$scratch/data" 7 1 "$name")" || fail "cannot write table.dat"
e2e_stand_in_browser

step "starting Xvfb"
e2e_start_xvfb 1024x768x24

step "the game starts; its scores window opens"
e2e_start_game "$scratch/data" 35
e2e_click_intro
sleep 0.5
# "Scores" (100 x 40) at (595, 370) in the game window's client area.
click_at "$main" 642 389
scores="$(wait_window "Morvane - Scores" 5)" || {
  click_at "$main" 642 389
  scores="$(wait_window "Morvane - Scores" 5)" || fail "the scores window did not appear"
}

step "Publish"
e2e_publish "$scores"
opened="$(cat "$scratch/opened")"
[[ "$opened" == "$address"* ]] || fail "Publish opened $opened, not the build's address $address..."
head -n1 "$scratch/page" | grep -q " 200" || fail "the publish answer: $(head -n1 "$scratch/page")"
grep -q '<strong id="rank">1</strong> of 1' "$scratch/page" || fail "the page shows no rank 1 of 1"
grep -qF "<tr class=\"new\" id=\"new\"><td class=\"rank\">1</td><td class=\"name\">Zo"$'\xc3\xab'" &lt;b&gt;</td><td class=\"score\">$score</td>" \
  "$scratch/page" || fail "the page does not highlight the published row"

step "the result is on the leaderboard"
fetch "/api/v1/leaderboard?type=1" >"$scratch/board" || fail "cannot read the leaderboard"
grep -qF '{"rank":1,"name":"Zo'$'\xc3\xab'' \u003cb\u003e","score":'"$score"',' "$scratch/board" ||
  fail "the leaderboard lacks the result: $(tail -n1 "$scratch/board")"
grep -q 'GET /cgi-bin/gameres.pl 200' "$scratch/service.log" || fail "the service logged no publish"
step "passed"
