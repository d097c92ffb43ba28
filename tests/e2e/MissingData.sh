#!/usr/bin/env bash
# The built game started on a private Xvfb without its data: it names the folder it looked in and
# --data, on standard error and in its own box; SIGTERM closes the box and ends the game with the
# box's exit code 1; and after kill -9 nothing is left holding the single-instance lock, so the next
# start shows the box again instead of ending with 2.
# Usage: MissingData.sh <morvane binary> <Xvfb> <xdotool>
set -uo pipefail

game="$(realpath "$1")"
xvfb="$2"
xdotool="$3"

# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
e2e_leak_suppressions
e2e_begin missing-data 50
[ -x "$game" ] || fail "no game binary at $game"
e2e_runtime_folder
mkdir -p "$scratch/empty" "$scratch/home" || fail "cannot make the folders"
export HOME="$scratch/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
e2e_start_xvfb 800x600x24

start_without_data() {
  (cd "$scratch/empty" && exec env -u SDL_VIDEODRIVER timeout 30 "$game" 2>"$scratch/stderr") &
  game_pid=$!
}

# The game's own process under timeout.
game_process() {
  ps -o pid= --ppid "$game_pid" | head -n1 | tr -d ' '
}

step "the box names the folder and --data"
start_without_data
box="$(wait_window "Morvane" 15)" || fail "no box appeared; stderr: $(cat "$scratch/stderr")"
grep -q -- "--data" "$scratch/stderr" || fail "standard error does not name --data: $(cat "$scratch/stderr")"
grep -q -- "$scratch/empty" "$scratch/stderr" ||
  fail "standard error does not name the folder looked in: $(cat "$scratch/stderr")"
[ -n "$box" ] || fail "no box"

step "SIGTERM closes the box and ends with 1"
kill -TERM "$(game_process)" || fail "cannot signal the game"
wait "$game_pid"
code=$?
game_pid=""
[ "$code" -eq 1 ] || fail "the game ended with $code after SIGTERM, expected 1"

step "after kill -9 of the game the next start shows the box again"
start_without_data
wait_window "Morvane" 15 >/dev/null || fail "no box on the second start"
kill -KILL "$(game_process)" || fail "cannot kill the game"
wait "$game_pid" 2>/dev/null
game_pid=""
start_without_data
wait_window "Morvane" 15 >/dev/null ||
  fail "the next start showed no box (exit $(wait "$game_pid"; echo $?)): something still holds the lock"
kill -TERM "$(game_process)"
wait "$game_pid"
game_pid=""
step "done in $((SECONDS - started)) s"
