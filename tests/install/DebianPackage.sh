#!/usr/bin/env bash
# Builds the Debian package from the build folder with CPack and checks it: its name, its fields
# and dependencies (dpkg-deb), that it holds the game and nothing of other components, and that
# lintian reports no error.
# Usage: DebianPackage.sh <build folder> <app id> <version>
set -uo pipefail

build="$(realpath "$1")"
app_id="$2"
version="$3"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/morvane-package.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "== building the package"
# Everything CPack makes, its staging folders too, stays in the scratch folder.
(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
arch="$(dpkg --print-architecture)"
deb="$scratch/morvane_${version}_${arch}.deb"
[ -s "$deb" ] || fail "no $(basename "$deb"): $(ls "$scratch")"

echo "== fields and dependencies"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = morvane ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the version is $(field Version)"
[ "$(field Section)" = games ] || fail "the section is $(field Section)"
depends="$(field Depends)"
# SDL2, FreeType and fontconfig from the libraries the binary links, and the font the game
# asks fontconfig for at run time.
names="$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')"
for package in libsdl2-2.0-0 libfreetype6 libfontconfig1 fonts-liberation2 libc6 libstdc++6; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
! grep -Eq "cairo|gtest|benchmark|-dev( |,|$)" <<<"$depends" ||
  fail "Depends names a build-time package: $depends"

echo "== contents"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/contents"
for path in /usr/games/morvane /usr/share/morvane/CLP/KelLogo1.clp /usr/share/morvane/SKINS/6.clp \
  /usr/share/morvane/WAV/over.wav /usr/share/morvane/icon.bmp \
  "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
  "/usr/share/icons/hicolor/48x48/apps/$app_id.png" "/usr/share/icons/hicolor/256x256/apps/$app_id.png" \
  "/usr/share/icons/hicolor/512x512/apps/$app_id.png" "/usr/share/icons/hicolor/22x22/apps/$app_id.png" \
  "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
  "/usr/share/icons/hicolor/symbolic/apps/$app_id-symbolic.svg" /usr/share/man/man6/morvane.6.gz \
  /usr/share/doc/morvane/copyright /usr/share/doc/morvane/changelog.gz; do
  grep -qx "$path" "$scratch/contents" || fail "the package lacks $path"
done
# The manual pages in each language the build compiled.
for catalogue in "$build"/locale/*/LC_MESSAGES/morvane.mo; do
  language="$(basename "$(dirname "$(dirname "$catalogue")")")"
  for page in morvane.6.gz morvane-solve.6.gz; do
    grep -qx "/usr/share/man/$language/man6/$page" "$scratch/contents" ||
      fail "the package lacks the manual page $page in $language"
  done
done
unexpected="$(grep -v -e '^/usr/games/' -e '^/usr/share/' -e '^/usr/$' -e '^/$' "$scratch/contents")"
[ -z "$unexpected" ] || fail "the package holds files outside the game's folders: $unexpected"
! grep -q '/usr/bin/' "$scratch/contents" || fail "the package has a second binary in /usr/bin"
dpkg-deb -x "$deb" "$scratch/root"
binary="$(file -b "$scratch/root/usr/games/morvane")"
grep -q ', stripped$' <<<"$binary" || fail "the packaged binary is not stripped: $binary"
# The package installs below /usr whatever prefix the build folder has, and its manual page says so.
manual="$(zcat "$scratch/root/usr/share/man/man6/morvane.6.gz")"
grep -qF "/usr/share/morvane" <<<"$manual" || fail "the packaged manual page does not name /usr/share/morvane"
! grep -qF "/usr/local" <<<"$manual" || fail "the packaged manual page names /usr/local"
[ "$(grep -c '^\.TH ' <<<"$manual")" -eq 1 ] || fail "the package holds more than one manual page"
translated="$(zcat "$scratch/root/usr/share/man/de/man6/morvane.6.gz")"
grep -qF "/usr/share/morvane" <<<"$translated" ||
  fail "the packaged German manual page does not name /usr/share/morvane"
grep -q '^morvane \\- Legespiel' <<<"$translated" || fail "the packaged German manual page is not German"

if command -v lintian >/dev/null; then
  echo "== lintian"
  # Pedantic: every tag of the package counts, down to the pedantic ones.
  lintian --pedantic --fail-on error,warning,info,pedantic --display-level ">=pedantic" "$deb" 2>&1 |
    grep -v "running with root privileges" | tee "$scratch/lintian.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian reports tags: $(cat "$scratch/lintian.log")"
fi
echo "== passed"
