#!/usr/bin/env bash
# The results service's pages in a real browser: headless Chromium loads the page after a publish
# and the games page; the rendered DOM must show the rank, the highlighted row and a hostile name as
# plain text (no element made from it). Screenshots of both pages are kept to look at.
# Usage: BrowserCheck.sh <morvane-results> <results_fixture> <chromium> <screenshot folder>
set -uo pipefail

service="$(realpath "$1")"
fixture="$(realpath "$2")"
chromium="$3"
shots="$4"

started=$SECONDS
scratch="$(mktemp -d "${TMPDIR:-/tmp}/morvane-browser.XXXXXX")"
service_pid=""
watchdog_pid=""
cleanup() {
  [ -z "$watchdog_pid" ] || kill "$watchdog_pid" 2>/dev/null
  if [ -n "$service_pid" ] && kill -0 "$service_pid" 2>/dev/null; then
    kill "$service_pid"
    for _ in $(seq 1 20); do kill -0 "$service_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$service_pid" 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "FAIL: stopped after $((SECONDS - started)) s (the limit is 100 s)" >&2; exit 130' INT TERM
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

fetch() {
  exec 5<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$1" >&5
  timeout 10 cat <&5
  exec 5<&-
}

# A fresh profile for every run, no network but loopback, no sandbox only when running as root
# (Chromium refuses its sandbox there).
browser() {
  local profile
  profile="$(mktemp -d "$scratch/profile.XXXXXX")"
  local flags=(--headless --disable-gpu --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --disable-extensions --user-data-dir="$profile"
    --window-size=900,1000 --hide-scrollbars)
  [ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
  timeout 40 "$chromium" "${flags[@]}" "$@" 2>>"$scratch/chromium.log"
}

step "starting the results service"
"$service" --listen 127.0.0.1:0 --db "sqlite:$scratch/results.db" --quiet >"$scratch/service.out" \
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
base="http://127.0.0.1:$port"

step "results published before the player's"
for result in "9000 2 Ada" "7000 2 Bea" "5000 2 Cy" "300 1 Dee" "2400 3 Eve"; do
  set -- $result
  fetch "$("$fixture" path "$1" "$2" "$3")" | head -n1 | grep -q " 200" || fail "cannot publish $result"
done

step "the page after a publish"
hostile='<img src=x onerror=alert(1)><script>alert(2)</script> & "Zo'$'\xeb''"'
publish="$("$fixture" path 6000 2 "$hostile")" || fail "no address"
browser --dump-dom "$base$publish" >"$scratch/published.html" || fail "Chromium failed: $(tail -n 5 "$scratch/chromium.log")"
dom="$scratch/published.html"
grep -q '<strong id="rank">3</strong> of 4' "$dom" || fail "the page shows no rank 3 of 4"
row="$(grep -o '<tr class="new" id="new">.*</tr>' "$dom" | head -n1)"
[ -n "$row" ] || fail "no highlighted row in the rendered page"
shown='&lt;img src=x onerror=alert(1)&gt;&lt;script&gt;alert(2)&lt;/script&gt; &amp; "Zo'$'\xc3\xab''"'
grep -qF "<td class=\"rank\">3</td><td class=\"name\">$shown</td><td class=\"score\">6000</td>" <<<"$row" ||
  fail "the highlighted row is not the published result as text: $row"
# The name made no element: the only images and scripts would be its own.
grep -qi '<img\|<script' "$dom" && fail "the hostile name became markup"
grep -q 'already published' "$dom" && fail "a first publish says it was already published"
grep -c '<tr' "$dom" | grep -qx 5 || fail "the table around the result does not hold the 4 results and the heading"

step "a reload of that page stores nothing again"
browser --dump-dom "$base$publish" >"$scratch/reloaded.html" || fail "Chromium failed on the reload"
grep -q '<strong id="rank">3</strong> of 4' "$scratch/reloaded.html" || fail "the reload shows another rank"
grep -q 'already published' "$scratch/reloaded.html" || fail "the reload does not say it was published before"

step "a screenshot of another player's first publish"
mkdir -p "$shots"
browser --screenshot="$shots/published.png" "$base$("$fixture" path 8000 2 Fay)" >/dev/null ||
  fail "no screenshot"
[ -s "$shots/published.png" ] || fail "the screenshot is empty"

step "the games page"
browser --dump-dom "$base/" >"$scratch/games.html" || fail "Chromium failed on the games page"
for heading in Collector Remover "Turn Play"; do
  grep -q "<h2>$heading</h2>" "$scratch/games.html" || fail "the games page lacks the $heading board"
done
order="$(grep -o '<td class="name">[^<]*</td>' "$scratch/games.html" | sed 's/<[^>]*>//g' | tr '\n' '|')"
[ "$order" = "Dee|Ada|Fay|Bea|$shown|Cy|Eve|" ] || fail "the boards list $order"
browser --screenshot="$shots/games.png" "$base/" >/dev/null || fail "no screenshot of the games page"
step "passed; screenshots in $shots"
