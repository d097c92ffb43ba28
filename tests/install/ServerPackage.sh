#!/usr/bin/env bash
# Builds the results service's Debian package from the build folder (its own CPack configuration)
# and checks it: its fields and dependencies, its files and their modes (the settings file root's
# alone, and a conffile), the unit naming the packaged program and reading the settings, the
# manual page, the pages' catalogues that the packaged program finds, and that lintian reports no
# tag.
# Usage: ServerPackage.sh <build folder> <version>
set -uo pipefail
source "$(dirname "$0")/../support/ServiceLanguage.sh"

build="$(realpath "$1")"
version="$2"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/morvane-server-package.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "== building the package"
(cd "$build" && cpack --config CPackServerConfig.cmake -B "$scratch" >"$scratch/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
deb="$scratch/morvane-results_${version}_$(dpkg --print-architecture).deb"
[ -s "$deb" ] || fail "no $(basename "$deb"): $(ls "$scratch")"

echo "== fields and dependencies"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = morvane-results ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the version is $(field Version)"
[ "$(field Section)" = net ] || fail "the section is $(field Section)"
depends="$(field Depends)"
names="$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')"
for package in libmicrohttpd12 libsqlite3-0 libpq5 libc6 libstdc++6; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
! grep -Eq "sdl|freetype|fontconfig|httplib|gtest|-dev( |,|$)" <<<"$depends" ||
  fail "Depends names a package the service does not use: $depends"
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" = /etc/default/morvane-results ] ||
  fail "the settings file is not the package's one conffile"

echo "== contents"
# Mode, owner and path of every entry, as "-rw------- root/root /etc/default/morvane-results".
dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' | sed 's| \./| /|' >"$scratch/contents"
expect() {
  grep -qxF -e "$1" "$scratch/contents" || fail "the package lacks \"$1\": $(cat "$scratch/contents")"
}
expect "-rwxr-xr-x root/root /usr/bin/morvane-results"
expect "-rw-r--r-- root/root /lib/systemd/system/morvane-results.service"
expect "-rw------- root/root /etc/default/morvane-results"
expect "-rw-r--r-- root/root /usr/share/man/man1/morvane-results.1.gz"
expect "-rw-r--r-- root/root /usr/share/doc/morvane-results/copyright"
expect "-rw-r--r-- root/root /usr/share/doc/morvane-results/changelog.gz"
expect "-rw-r--r-- root/root /usr/share/lintian/overrides/morvane-results"
# The pages' catalogues and the translated manual page, one for each language the build compiled.
catalogues=0
for built in "$build"/locale/*/LC_MESSAGES/morvane-results.mo; do
  language="$(basename "$(dirname "$(dirname "$built")")")"
  expect "-rw-r--r-- root/root /usr/share/locale/$language/LC_MESSAGES/morvane-results.mo"
  expect "-rw-r--r-- root/root /usr/share/man/$language/man1/morvane-results.1.gz"
  catalogues=$((catalogues + 1))
done
[ "$catalogues" -ge 7 ] || fail "the build compiled $catalogues catalogues of the pages"
files="$(grep -v '^d' "$scratch/contents" | wc -l)"
[ "$files" -eq $((7 + 2 * catalogues)) ] ||
  fail "the package holds more than the service's files: $(cat "$scratch/contents")"
! grep -Eq "/usr/games|/usr/share/morvane/|/usr/local" "$scratch/contents" ||
  fail "the package holds something of the game or of /usr/local"

dpkg-deb -x "$deb" "$scratch/root"
root="$scratch/root"
binary="$(file -b "$root/usr/bin/morvane-results")"
grep -q ', stripped$' <<<"$binary" || fail "the packaged binary is not stripped: $binary"
"$root/usr/bin/morvane-results" --bogus 2>/dev/null
[ $? -eq 2 ] || fail "the packaged program does not answer a bad option with its usage"
unit="$root/lib/systemd/system/morvane-results.service"
grep -qx "ExecStart=/usr/bin/morvane-results --listen 127.0.0.1:8642 \$MORVANE_RESULTS_OPTIONS" \
  "$unit" || fail "the unit starts something else: $(grep ExecStart "$unit")"
grep -qx "EnvironmentFile=-/etc/default/morvane-results" "$unit" ||
  fail "the unit does not read the settings file"
grep -qx "DynamicUser=yes" "$unit" || fail "the unit does not run the service as a dynamic user"
# The settings file changes nothing until the administrator uncomments a line.
! grep -Ev '^(#.*)?$' "$root/etc/default/morvane-results" ||
  fail "the settings file sets something by default"
grep -q '^#MORVANE_RESULTS_DB=' "$root/etc/default/morvane-results" ||
  fail "the settings file does not show MORVANE_RESULTS_DB"
languages="$(service_speaks_german "$root/usr/bin/morvane-results" "$scratch")" || fail "$languages"
zcat "$root/usr/share/man/de/man1/morvane-results.1.gz" | grep -q '^morvane-results \\- Ergebnisdienst' ||
  fail "the German manual page of the service is not German"
if command -v man >/dev/null; then
  for manual in "$root"/usr/share/man/man1/morvane-results.1.gz "$root"/usr/share/man/*/man1/morvane-results.1.gz; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "the manual page ${manual#"$root"} has faults: $warnings"
  done
fi

if command -v lintian >/dev/null; then
  echo "== lintian"
  # Pedantic: every tag counts, down to the pedantic ones; the package's overrides say why each
  # of its three accepted tags holds.
  lintian --pedantic --fail-on error,warning,info,pedantic --display-level ">=pedantic" "$deb" 2>&1 |
    grep -v "running with root privileges" | tee "$scratch/lintian.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian reports tags: $(cat "$scratch/lintian.log")"
fi
echo "== passed"
