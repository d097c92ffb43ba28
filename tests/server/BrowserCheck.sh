#!/usr/bin/env bash
# The results service's pages in a real browser: headless Chromium loads the page after a publish
# and the games page; the rendered DOM must show the rank, the highlighted row and a hostile name as
# plain text (no element made from it), and the games page in German for a German browser.
# Screenshots of the pages (the games page in English and in Polish) are kept to look at.
# Usage: BrowserCheck.sh <morvane-results> <results_fixture> <chromium> <screenshot folder>
set -uo pipefail

service="$(realpath "$1")"
fixture="$(realpath "$2")"
chromium="$3"
shots="$4"

# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
# Chromium's runs are bounded by their own timeout; the script ends itself before CTest's.
e2e_begin browser 100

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
e2e_start_service --quiet
base="http://127.0.0.1:$port"

step "results published before the player's"
# Five Remover games of distinct scores, best first: Ada's, Fay's, Bea's, the player's, Cy's.
mapfile -t ranked < <("$fixture" ranked 2 5)
[ "${#ranked[@]}" -eq 5 ] || fail "the fixture found no five Remover games"
read -r adaSeed _ <<<"${ranked[0]}"
read -r faySeed _ <<<"${ranked[1]}"
read -r beaSeed _ <<<"${ranked[2]}"
read -r playerSeed playerScore <<<"${ranked[3]}"
read -r cySeed _ <<<"${ranked[4]}"
for result in "$adaSeed 2 Ada" "$beaSeed 2 Bea" "$cySeed 2 Cy" "1 1 Dee" "1 3 Eve"; do
  set -- $result
  fetch "$("$fixture" path "$1" "$2" "$3")" | head -n1 | grep -q " 200" || fail "cannot publish $result"
done

step "the page after a publish"
hostile='<img src=x onerror=alert(1)><script>alert(2)</script> & "Zo'$'\xeb''"'
publish="$("$fixture" path "$playerSeed" 2 "$hostile")" || fail "no address"
browser --dump-dom "$base$publish" >"$scratch/published.html" || fail "Chromium failed: $(tail -n 5 "$scratch/chromium.log")"
dom="$scratch/published.html"
grep -q '<strong id="rank">3</strong> of 4' "$dom" || fail "the page shows no rank 3 of 4"
row="$(grep -o '<tr class="new" id="new">.*</tr>' "$dom" | head -n1)"
[ -n "$row" ] || fail "no highlighted row in the rendered page"
shown='&lt;img src=x onerror=alert(1)&gt;&lt;script&gt;alert(2)&lt;/script&gt; &amp; "Zo'$'\xc3\xab''"'
grep -qF "<td class=\"rank\">3</td><td class=\"name\">$shown</td><td class=\"score\">$playerScore</td>" <<<"$row" ||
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
browser --screenshot="$shots/published.png" "$base$("$fixture" path "$faySeed" 2 Fay)" >/dev/null ||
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

step "the games page in the browser's language"
# Chromium sends its --accept-lang as Accept-Language: German headings for a German browser, the
# same rows in the same order.
browser --accept-lang=de-DE,de --dump-dom "$base/" >"$scratch/games-de.html" ||
  fail "Chromium failed on the German games page"
grep -q '<html lang="de"' "$scratch/games-de.html" || fail "the German games page is not marked German"
for heading in Sammler Abräumer Duell "Spielfeld des Tages"; do
  grep -q "<h2>$heading</h2>" "$scratch/games-de.html" || fail "the German games page lacks $heading"
done
german="$(grep -o '<td class="name">[^<]*</td>' "$scratch/games-de.html" | sed 's/<[^>]*>//g' | tr '\n' '|')"
[ "$german" = "$order" ] || fail "the German boards list $german"
browser --accept-lang=pl --screenshot="$shots/games-pl.png" "$base/" >/dev/null ||
  fail "no screenshot of the Polish games page"
step "passed; screenshots in $shots"
