#!/usr/bin/env bash
# The service's install component: `cmake --install --component server` into a scratch prefix puts
# the program in bin/, a systemd unit in lib/systemd/system/ that starts that very program on
# the loopback port (the unit stops it with SIGTERM), and the pages' catalogues in share/locale/,
# which the installed program finds by itself.
# Usage: InstallCheck.sh <cmake> <build folder>
set -uo pipefail
source "$(dirname "$0")/../support/ServiceLanguage.sh"
cmake="$1"
build="$2"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/morvane-server-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
"$cmake" --install "$build" --component server --prefix "$prefix" >/dev/null || fail "the install failed"
[ -x "$prefix/bin/morvane-results" ] || fail "no program in bin/"
unit="$prefix/lib/systemd/system/morvane-results.service"
[ -f "$unit" ] || fail "no systemd unit"
grep -qx "ExecStart=$prefix/bin/morvane-results --listen 127.0.0.1:8642 \$MORVANE_RESULTS_OPTIONS" "$unit" ||
  fail "the unit starts something else: $(grep ExecStart "$unit")"
grep -qx "Environment=MORVANE_RESULTS_DB=sqlite:/var/lib/morvane-results/results.db" "$unit" ||
  fail "the unit's default store is not the state folder's SQLite file"
grep -qx "KillSignal=SIGTERM" "$unit" || fail "the unit does not stop the service with SIGTERM"
grep -qx "StateDirectory=morvane-results" "$unit" || fail "the unit gives the service no state folder"
# The sandbox: systemd's own rating of the unit's exposure, at most 2.0 (of 10), where systemd is.
if command -v systemd-analyze >/dev/null 2>&1; then
  rating="$(systemd-analyze security --offline=yes "$unit" 2>/dev/null | sed -n 's/.*exposure level for [^:]*: \([0-9.]*\).*/\1/p')"
  [ -n "$rating" ] || fail "systemd-analyze gave no rating of the unit"
  awk -v r="$rating" 'BEGIN { exit !(r <= 2.0) }' || fail "the unit's exposure is $rating, above 2.0"
fi
# The pages' catalogues, one for each the build compiled.
for built in "$build"/locale/*/LC_MESSAGES/morvane-results.mo; do
  language="$(basename "$(dirname "$(dirname "$built")")")"
  cmp -s "$built" "$prefix/share/locale/$language/LC_MESSAGES/morvane-results.mo" ||
    fail "the $language catalogue of the pages is not installed"
done
# Only the service: nothing of the game comes with this component.
others="$(find "$prefix" -type f ! -path "$unit" ! -path "$prefix/bin/morvane-results" \
  ! -path "$prefix/share/locale/*/LC_MESSAGES/morvane-results.mo")"
[ -z "$others" ] || fail "the component installs more: $others"
languages="$(service_speaks_german "$prefix/bin/morvane-results" "$prefix")" || fail "$languages"
"$prefix/bin/morvane-results" --bogus 2>/dev/null
[ $? -eq 2 ] || fail "the installed program does not answer a bad option with its usage"
echo "passed"
