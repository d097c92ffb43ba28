# The set-up the shell checks of the game and the results service share, sourced by them: a scratch
# folder removed on every path, the run's own time limit, step and failure lines, a private Xvfb,
# the game's windows found, clicked and answered with xdotool, and the service on a loopback port.
# The sourcing script sets what it has of game, data, service, xvfb and xdotool, and the
# processes it starts in game_pid, service_pid, wm_pid and xvfb_pid, which the cleanup stops.

started=$SECONDS
game_pid=""
service_pid=""
wm_pid=""
xvfb_pid=""
watchdog_pid=""

# Sanitizer builds report leaks at exit; the project's suppressions (the font library's caches)
# apply here as in every suite, also when CTest is run by hand.
e2e_leak_suppressions() {
  local suppressions
  suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp"
  if [ -z "${LSAN_OPTIONS:-}" ] && [ -f "$suppressions" ]; then
    export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
  fi
}

# Ends process $1 with TERM, and with KILL when it is still there after 2 s.
e2e_stop() {
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 0
  kill "$1" 2>/dev/null
  for _ in $(seq 1 20); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
}

e2e_cleanup() {
  [ -z "$watchdog_pid" ] || kill "$watchdog_pid" 2>/dev/null
  # A script with more to end (load, for example) says so in e2e_on_exit.
  if declare -F e2e_on_exit >/dev/null; then e2e_on_exit; fi
  e2e_stop "$game_pid"
  e2e_stop "$service_pid"
  e2e_stop "$wm_pid"
  e2e_stop "$xvfb_pid"
  rm -rf "$scratch"
}

# Makes the scratch folder morvane-$1.XXXXXX, removed at exit, and ends the script after $2
# seconds. CTest's own timeout would kill the script without its cleanup, so the script ends itself
# first: its limit leaves room for the longest foreground step and the cleanup. The watchdog keeps
# no output open (CTest waits for those) and takes its sleep with it when it is stopped.
e2e_begin() {
  local limit="$2"
  scratch="$(mktemp -d "${TMPDIR:-/tmp}/morvane-$1.XXXXXX")"
  trap e2e_cleanup EXIT
  # shellcheck disable=SC2064
  trap "echo \"FAIL: stopped (after \$((SECONDS - started)) s; the limit is $limit s)\" >&2; exit 130" INT TERM
  (
    trap 'kill "$nap" 2>/dev/null; exit 0' TERM
    sleep "$limit" &
    nap=$!
    wait "$nap" && kill -TERM $$
  ) </dev/null >/dev/null 2>&1 &
  watchdog_pid=$!
}

# A script with more to tell on a failure (a log, for example) says so in e2e_on_fail.
fail() {
  echo "FAIL: $*" >&2
  if declare -F e2e_on_fail >/dev/null; then e2e_on_fail; fi
  exit 1
}
step() { echo "== $* ($((SECONDS - started)) s)"; }

# The game binary and its data folder are there.
e2e_check_game() {
  [ -x "$game" ] || fail "no game binary at $game"
  [ -d "$data/CLP" ] || fail "no data folder at $data"
}

# A copy of the data folder at $1: the game reads and writes its files in the working directory.
e2e_copy_data() {
  cp -r "$data" "$1" || fail "cannot copy the data folder"
}

# A private runtime folder, for the game's single-copy lock.
e2e_runtime_folder() {
  mkdir -p "$scratch/run" && chmod 700 "$scratch/run" || fail "cannot make the runtime folder"
  export XDG_RUNTIME_DIR="$scratch/run"
}

# Starts Xvfb with a screen of $1 (for example 1024x768x24) and sets DISPLAY; Xvfb picks a free
# display itself and writes its number to the descriptor given. A display started before ends.
e2e_start_xvfb() {
  e2e_stop "$xvfb_pid"
  rm -f "$scratch/display"
  exec 3>"$scratch/display"
  "$xvfb" -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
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

xdo() { timeout 5 "$xdotool" "$@"; }

# The visible windows that $1 names, one id a line: "intro" and "game" are the square and the
# wide window titled "Morvane", anything else the windows titled exactly $1 (a dialog is
# "Morvane - Quit" to xdotool, which reads WM_NAME, where the en dash of the title is '-').
find_windows() {
  local id geometry
  case "$1" in
    intro | game)
      for id in $(xdo search --onlyvisible --name "^Morvane\$" 2>/dev/null); do
        geometry="$(xdo getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')"
        [ -n "$geometry" ] || continue
        set -- "$1" $geometry
        if { [ "$1" = intro ] && [ "$2" = "$3" ]; } || { [ "$1" = game ] && [ "$2" != "$3" ]; }; then
          echo "$id"
        fi
      done
      ;;
    *) xdo search --onlyvisible --name "^$1\$" 2>/dev/null ;;
  esac
}

# Waits up to $2 seconds for a visible window that $1 names (see find_windows) and prints its id;
# gives up early when the game has ended.
wait_window() {
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt $deadline ]; do
    id="$(find_windows "$1" | head -n1)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# Waits up to $2 seconds until no visible window is named $1.
wait_gone() {
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    [ -n "$(find_windows "$1")" ] || return 0
    sleep 0.2
  done
  return 1
}

# Clicks the left button at client point ($2, $3) of window $1; the engine's dialog frame is 3
# pixels wide, so client coordinates start 3 pixels into the system window. Controls take the
# pointer when it moves over them, as with a real hand: the pointer arrives in two moves, so the
# window sees a move over the control even when the first one came before its controls existed.
click_at() {
  xdo mousemove --window "$1" $(($2 + 5)) $(($3 + 5)) >/dev/null || fail "cannot move the pointer"
  sleep 0.1
  xdo mousemove --window "$1" $(($2 + 3)) $(($3 + 3)) >/dev/null || fail "cannot move the pointer"
  sleep 0.15
  xdo click 1 >/dev/null || fail "cannot click"
  sleep 0.25
}

# Starts the game from folder $1 in the background, ended by timeout after $2 seconds; further
# arguments are passed to env (for example -u NAME or NAME=value).
e2e_start_game() {
  local folder="$1" seconds="$2"
  shift 2
  (cd "$folder" && exec env -u SDL_VIDEODRIVER "$@" timeout "$seconds" "$game") &
  game_pid=$!
}

# Waits up to $1 seconds (15 unless given) for the intro, clicks it away and sets main to the game
# window.
e2e_click_intro() {
  local intro
  intro="$(wait_window intro "${1:-15}")" || fail "the intro window did not appear"
  xdo mousemove --window "$intro" 200 200 >/dev/null || fail "cannot reach the intro"
  xdo click 1 >/dev/null
  main="$(wait_window game 15)" || fail "the game window did not appear after the intro"
}

# The intro ends on the press and is gone before the release arrives, so SDL may still count the
# button as held and drop the next press. One click on the board of the game window settles that.
e2e_settle_pointer() {
  click_at "$main" 240 460
}

# Clicks the game window's close button and sets quit to the quit question.
e2e_ask_quit() {
  # The close button (28 x 24) stands at the top right of the 704-pixel client area.
  click_at "$main" 688 12
  if ! quit="$(wait_window "Morvane - Quit" 5)"; then
    echo "warning: the first click on the close button was lost; clicking again" >&2
    click_at "$main" 688 12
    quit="$(wait_window "Morvane - Quit" 5)" || fail "the quit question did not appear"
  fi
}

# Clicks "Yes" in the question window $1.
e2e_answer_yes() {
  # "Yes" (100 x 40) at (294 / 2 - 100 - 10, 194 - 40 - 10) in the question's client area.
  click_at "$1" 87 164
}

# Waits for the game to end and checks that it ended with 0; $1, when given, starts the message.
e2e_expect_end() {
  local code
  wait "$game_pid"
  code=$?
  game_pid=""
  [ "$code" -eq 0 ] || fail "${1:+$1: }the game ended with code $code, expected 0"
}

# Starts the results service on a free loopback port with a fresh SQLite file and sets port;
# arguments are added to its command line. As root it keeps root: the scratch folder is root's.
e2e_start_service() {
  [ "$(id -u)" -eq 0 ] && set -- --user root "$@"
  "$service" --listen 127.0.0.1:0 --db "sqlite:$scratch/results.db" "$@" >"$scratch/service.out" \
    2>"$scratch/service.log" &
  service_pid=$!
  port=""
  for _ in $(seq 1 100); do
    port="$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$scratch/service.out")"
    [ -n "$port" ] && break
    kill -0 "$service_pid" 2>/dev/null || fail "the service ended at start"
    sleep 0.1
  done
  [ -n "$port" ] || fail "the service named no port"
}

# One GET on loopback with bash's own socket, answer (headers and body) on standard output.
fetch() {
  exec 5<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$1" >&5
  timeout 10 cat <&5
  exec 5<&-
}

# A stand-in browser for the game's "Publish" and "Games": xdg-open finds no desktop and no
# registered handler in the scratch folder's empty XDG folders, so it runs BROWSER, which keeps the
# address it is given in $scratch/opened and fetches its path and query from the service on $port
# into $scratch/page.
e2e_stand_in_browser() {
  cat >"$scratch/browser" <<STANDIN
#!/usr/bin/env bash
printf '%s\n' "\$1" >"$scratch/opened"
rest="/\${1#*://*/}"
exec 5<>"/dev/tcp/127.0.0.1/$port" || exit 1
printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "\$rest" >&5
timeout 10 cat <&5 >"$scratch/page.part"
mv "$scratch/page.part" "$scratch/page"
STANDIN
  chmod +x "$scratch/browser"
  mkdir -p -m 700 "$scratch/xdg"
  export BROWSER="$scratch/browser"
  export XDG_DATA_HOME="$scratch/xdg" XDG_DATA_DIRS="$scratch/xdg" XDG_CONFIG_HOME="$scratch/xdg"
  export XDG_CONFIG_DIRS="$scratch/xdg"
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION WAYLAND_DISPLAY
}

# Clicks "Publish" in the scores window $1 and waits up to 10 s for the stand-in browser's page.
e2e_publish() {
  local geometry width height
  # "Publish" sits in the middle of the window's bottom row of buttons.
  geometry="$(xdo getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')"
  read -r width height <<<"$geometry"
  [ -n "${height:-}" ] || fail "cannot read the scores window's size"
  click_at "$1" $((width / 2 - 3)) $((height - 36))
  for _ in $(seq 1 100); do
    [ -f "$scratch/page" ] && break
    sleep 0.1
  done
  [ -f "$scratch/opened" ] || fail "Publish opened no address"
  [ -f "$scratch/page" ] || fail "the stand-in browser got no page"
}
