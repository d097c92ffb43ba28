#!/usr/bin/env bash
# Installs the built game into a staging root (DESTDIR) and checks the installed tree: its layout,
# the generated icons, the desktop entry (desktop-file-validate), the AppStream metadata
# (appstreamcli validate), the manual page and the command line; then starts the installed binary
# under a private Xvfb from / with a fresh HOME, quits it through the quit question, and checks
# that state.dat appears in the XDG configuration folder and nothing in the working directory.
# Usage: InstalledGame.sh <build folder> <app id> [Xvfb] [xdotool]
set -uo pipefail

build="$(realpath "$1")"
app_id="$2"
xvfb="${3:-Xvfb}"
xdotool="${4:-xdotool}"

started=$SECONDS
scratch="$(mktemp -d "${TMPDIR:-/tmp}/morvane-install.XXXXXX")"
xvfb_pid=""
game_pid=""
watchdog_pid=""

cleanup() {
  [ -z "$watchdog_pid" ] || kill "$watchdog_pid" 2>/dev/null
  for pid in "$game_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || continue
    kill "$pid" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "FAIL: stopped (after $((SECONDS - started)) s; the limit is 100 s)" >&2; exit 130' INT TERM
# CTest's timeout would kill the script without its cleanup, so it ends itself first.
(
  trap 'kill "$nap" 2>/dev/null; exit 0' TERM
  sleep 100 &
  nap=$!
  wait "$nap" && kill -TERM $$
) </dev/null >/dev/null 2>&1 &
watchdog_pid=$!

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $* ($((SECONDS - started)) s)"; }

step "installing into a staging root"
stage="$scratch/stage"
# The game's own components; other parts of the project (a server) install on their own.
for component in binary game; do
  DESTDIR="$stage" cmake --install "$build" --component "$component" >>"$scratch/install.log" 2>&1 ||
    fail "cmake --install --component $component failed: $(cat "$scratch/install.log")"
done
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
root="$stage$prefix"
[ -d "$root" ] || fail "nothing was installed under $prefix"

step "checking the installed tree"
game="$root/bin/morvane"
[ -x "$game" ] && [ -f "$game" ] || fail "no executable bin/morvane"
data="$root/share/morvane"
for file in CLP/KelLogo1.clp CLP/def_btn0.clp CLP/cube.clp WAV/over.wav WAV/end.wav icon.bmp; do
  [ -s "$data/$file" ] || fail "share/morvane/$file is missing"
done
for skin in 0 1 2 3 4 5 6; do
  [ -s "$data/SKINS/$skin.clp" ] || fail "share/morvane/SKINS/$skin.clp is missing"
done
[ ! -e "$data/.datagen.stamp" ] || fail "the generator's stamp was installed"
for size in 16 32 48 64 128 256; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -s "$icon" ] || fail "no ${size} px icon"
  file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "the ${size} px icon is $(file -b "$icon")"
done
svg="$root/share/icons/hicolor/scalable/apps/$app_id.svg"
file -b "$svg" | grep -qi "SVG" || fail "the scalable icon is $(file -b "$svg")"
grep -q 'viewBox="0 0 64 64"' "$svg" || fail "the scalable icon has no 64 x 64 view box"
desktop="$root/share/applications/$app_id.desktop"
metainfo="$root/share/metainfo/$app_id.metainfo.xml"
manual="$root/share/man/man6/morvane.6.gz"
for file in "$desktop" "$metainfo" "$manual" "$root/share/doc/morvane/copyright"; do
  [ -s "$file" ] || fail "${file#"$root"/} is missing"
done
# Nothing of the game may be installed outside the prefix.
outside="$(cd "$stage" && find . -type f ! -path ".$prefix/*")"
[ -z "$outside" ] || fail "files outside the prefix: $outside"

step "validating the desktop entry and the AppStream metadata"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -qx "Name=Morvane" "$desktop" || fail "the menu entry is not called Morvane"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"
grep -qx "Exec=morvane" "$desktop" || fail "the desktop entry does not start morvane"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metadata"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch the desktop entry"
grep -q "<screenshot type=\"default\">" "$metainfo" || fail "the metadata has no screenshot"
zcat "$manual" | grep -q '^\.TH MORVANE 6' || fail "the manual page has no MORVANE 6 title"
if command -v man >/dev/null; then
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "the manual page has formatting faults: $warnings"
fi

step "the command line answers without a display"
for option in --help --version; do
  out="$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" "$option" 2>&1)" ||
    fail "$option ended with $?"
  case "$option" in
    --help) grep -q "^usage: morvane" <<<"$out" || fail "--help printed: $out" ;;
    --version) grep -qx "morvane [0-9][0-9.]*" <<<"$out" || fail "--version printed: $out" ;;
  esac
done
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --fullscreen \
  >"$scratch/bad.out" 2>"$scratch/bad.err")
code=$?
[ "$code" -eq 1 ] || fail "an unknown option ended with $code, expected 1"
grep -q "^usage: morvane" "$scratch/bad.err" || fail "no usage for an unknown option: $(cat "$scratch/bad.err")"
[ ! -s "$scratch/bad.out" ] || fail "an unknown option printed to standard output"
! grep -qi "display" "$scratch/bad.err" || fail "an unknown option went on to look for a display"

step "starting Xvfb"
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
display=":$(head -n1 "$scratch/display")"
xdo() { timeout 5 env DISPLAY="$display" "$xdotool" "$@"; }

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

# Clicks at client point ($2, $3) of window $1 (3 pixels of dialog frame), the pointer arriving
# in two moves so that the control under it sees it come.
click_at() {
  xdo mousemove --window "$1" $(($2 + 5)) $(($3 + 5)) || fail "cannot move the pointer"
  sleep 0.1
  xdo mousemove --window "$1" $(($2 + 3)) $(($3 + 3)) || fail "cannot move the pointer"
  sleep 0.15
  xdo click 1 || fail "cannot click"
  sleep 0.25
}

step "the installed game starts from / with a fresh HOME on display $display"
home="$scratch/home"
mkdir -m 700 "$home" "$scratch/run"
before="$(ls -A /)"
(cd / && exec env -i PATH="$PATH" HOME="$home" DISPLAY="$display" XDG_RUNTIME_DIR="$scratch/run" \
  SDL_AUDIODRIVER=dummy MORVANE_SCALE=1 timeout 40 "$game" \
  >"$scratch/game.out" 2>"$scratch/game.err") &
game_pid=$!
intro="$(wait_window "Main window" 20)" || fail "the intro window did not appear: $(cat "$scratch/game.err")"
xdo mousemove --window "$intro" 200 200 || fail "cannot reach the intro"
xdo click 1
main="$(wait_window "MVN Morvane" 15)" || fail "the game window did not appear after the intro"
# The intro may leave SDL counting the button as held; one click on the board settles it.
click_at "$main" 240 460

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
[ "$code" -eq 0 ] || fail "the game ended with code $code, expected 0: $(cat "$scratch/game.err")"

step "state.dat is in the XDG configuration folder and nothing in the working directory"
[ -s "$home/.config/morvane/state.dat" ] || fail "no state.dat in ~/.config/morvane: $(cd "$home" && find .)"
for folder in .config/morvane .config; do
  mode="$(stat -c %a "$home/$folder")"
  [ "$mode" = 700 ] || fail "~/$folder has mode $mode, expected 700"
done
[ ! -e "$home/.local/share/morvane" ] || fail "a scores folder was made without a result to keep"
[ "$(ls -A /)" = "$before" ] || fail "the game wrote into the working directory /"
step "passed"
