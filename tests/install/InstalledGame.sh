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

# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
# The game's own words on standard error come with every failure once it has run.
e2e_on_fail() {
  [ ! -s "$scratch/game.err" ] || cat "$scratch/game.err" >&2
}
# The script bounds every wait itself and ends after 100 s, before CTest's timeout.
e2e_begin install 100

step "installing into a staging root"
stage="$scratch/stage"
# The game's own components; other parts of the project (a server) install on their own.
for component in binary manual game; do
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
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -s "$icon" ] || fail "no ${size} px icon"
  file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "the ${size} px icon is $(file -b "$icon")"
done
svg="$root/share/icons/hicolor/scalable/apps/$app_id.svg"
file -b "$svg" | grep -qi "SVG" || fail "the scalable icon is $(file -b "$svg")"
grep -q 'viewBox="0 0 64 64"' "$svg" || fail "the scalable icon has no 64 x 64 view box"
symbolic="$root/share/icons/hicolor/symbolic/apps/$app_id-symbolic.svg"
file -b "$symbolic" | grep -qi "SVG" || fail "the symbolic icon is $(file -b "$symbolic")"
grep -q 'viewBox="0 0 16 16"' "$symbolic" || fail "the symbolic icon has no 16 x 16 view box"
# A symbolic icon is drawn in one colour, which the desktop replaces.
colours="$(grep -o 'rgb([^)]*)\|#[0-9a-fA-F]\{6\}' "$symbolic" | sort -u)"
[ "$(wc -l <<<"$colours")" -eq 1 ] || fail "the symbolic icon has more than one colour: $colours"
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
# The window's class (X11) and app id (Wayland) are the desktop entry's id, so the desktop ties
# the running game to its entry and icon.
grep -qx "StartupWMClass=$app_id" "$desktop" || fail "the desktop entry's window class is not $app_id"
appstreamcli validate --pedantic --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
  fail "appstreamcli rejects the metadata: $(cat "$scratch/appstream.log")"
# Pedantic notes are not failures for appstreamcli; here every note counts but two: the capital of
# the id's last part, which the code-hosting convention keeps, and, from an appstreamcli older than
# AppStream 1.0, the <developer> element it does not know yet.
notes="$(grep -E '^[EWIP]: ' "$scratch/appstream.log" |
  grep -v -e "cid-contains-uppercase-letter $app_id\$" -e ": unknown-tag developer\$")"
[ -z "$notes" ] || fail "appstreamcli has notes on the metadata: $notes"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch the desktop entry"
grep -q "<developer id=\"" "$metainfo" || fail "the metadata names no developer id"
grep -q "<url type=\"bugtracker\">https://" "$metainfo" || fail "the metadata names no bug tracker"
for control in pointing keyboard; do
  grep -q "<control>$control</control>" "$metainfo" || fail "the metadata does not support $control"
done
# The release date is the build's, and the manual page carries the same one.
released="$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' "$metainfo")"
[[ "$released" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || fail "the metadata has no release date: $released"
zcat "$manual" | grep -q "^\.TH MORVANE 6 $released " ||
  fail "the manual page is not dated $released: $(zcat "$manual" | head -n1)"
# A plain install's manual page names the data folder of the prefix it was installed into.
zcat "$manual" | grep -qF "$prefix/share/morvane" ||
  fail "the manual page does not name $prefix/share/morvane"
for section in KEYS PUBLISHING; do
  zcat "$manual" | grep -q "^\.SH $section\$" || fail "the manual page has no $section section"
done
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
e2e_start_xvfb 1024x768x24
display="$DISPLAY"

step "the installed game starts from / with a fresh HOME on display $display"
home="$scratch/home"
mkdir -m 700 "$home" "$scratch/run"
before="$(ls -A /)"
(cd / && exec env -i PATH="$PATH" HOME="$home" DISPLAY="$display" XDG_RUNTIME_DIR="$scratch/run" \
  SDL_AUDIODRIVER=dummy MORVANE_SCALE=1 timeout 40 "$game" \
  >"$scratch/game.out" 2>"$scratch/game.err") &
game_pid=$!
e2e_click_intro 20
e2e_settle_pointer

step "quitting through the quit question"
e2e_ask_quit
e2e_answer_yes "$quit"
e2e_expect_end

step "state.dat is in the XDG configuration folder and nothing in the working directory"
[ -s "$home/.config/morvane/state.dat" ] || fail "no state.dat in ~/.config/morvane: $(cd "$home" && find .)"
for folder in .config/morvane .config; do
  mode="$(stat -c %a "$home/$folder")"
  [ "$mode" = 700 ] || fail "~/$folder has mode $mode, expected 700"
done
[ ! -e "$home/.local/share/morvane" ] || fail "a scores folder was made without a result to keep"
[ "$(ls -A /)" = "$before" ] || fail "the game wrote into the working directory /"
step "passed"
