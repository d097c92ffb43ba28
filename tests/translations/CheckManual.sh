#!/usr/bin/env bash
# Checks the translated manual pages (the game's, the solver's and the results service's): each
# language's page formats without a warning, whatis reads its NAME line, its NAME and DESCRIPTION
# are translated and every other section is the English page's; and the English texts that
# TranslateManual.sh marks read as the English page's own NAME and DESCRIPTION, so that the
# catalogues translate what the page says.
# Arguments: the source folder, the build folder.
set -euo pipefail
source_dir="$1"
build="$2"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/morvane-manual.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "CheckManual: $1" >&2
  failures=$((failures + 1))
}
export LC_ALL=C.UTF-8 MANWIDTH=80 MANROFFSEQ=''

# The page as text, and one section of it (its heading to the next one) with its white space
# made single, so that line breaks and sentence spacing do not count.
render() { man -E UTF-8 -l "$1" 2>/dev/null | col -bx; }
section() { awk -v name="$2" '/^[A-Z]/ { inside = ($0 == name) } inside' "$1" | tr -s '[:space:]' ' '; }
# Every section but NAME and DESCRIPTION, without the running head and foot.
others() {
  awk '/^[A-Z]/ { skip = ($0 == "NAME" || $0 == "DESCRIPTION") } !skip' "$1" | grep -v "$2(" |
    tr -s '[:space:]' ' ' | fold -w 100
}

mapfile -t languages < <(grep -E '^[A-Za-z_@]+$' "$source_dir/po/LINGUAS")
pages=0
# One English page and its translations in <folder>/<language>/.
check_page() {
  local english="$1" folder="$2" page head summary whatis warnings
  page="$(basename "$english")"
  head="$(head -n1 "$english" | awk '{print $2}')"
  render "$english" >"$scratch/english.txt"
  bash "$source_dir/packaging/TranslateManual.sh" "$english" "$scratch/no-catalogues" en "$scratch/en"
  render "$scratch/en" >"$scratch/marked.txt"
  for name in NAME DESCRIPTION; do
    [ "$(section "$scratch/english.txt" "$name")" = "$(section "$scratch/marked.txt" "$name")" ] ||
      fail "the texts TranslateManual.sh marks for $page differ from the English page's $name: $(section "$scratch/marked.txt" "$name")"
  done
  summary_en="$(section "$scratch/english.txt" NAME)"
  for language in "${languages[@]}"; do
    local translated="$folder/$language/$page.gz"
    [ -s "$translated" ] || { fail "no $page in $language"; continue; }
    pages=$((pages + 1))
    warnings="$(man --warnings -E UTF-8 -l "$translated" 2>&1 >/dev/null)" || true
    [ -z "$warnings" ] || fail "the $language $page has formatting faults: $warnings"
    render "$translated" >"$scratch/$language.txt"
    whatis="$(lexgrog "$translated" 2>&1)" || fail "lexgrog cannot read the $language $page: $whatis"
    [[ "$whatis" == *": \"${page%.*} - "* ]] || fail "whatis reads the $language $page as $whatis"
    [ "$(section "$scratch/$language.txt" NAME)" != "$summary_en" ] ||
      fail "the $language $page's NAME is English"
    [ "$(section "$scratch/$language.txt" DESCRIPTION)" != "$(section "$scratch/english.txt" DESCRIPTION)" ] ||
      fail "the $language $page's DESCRIPTION is English"
    diff <(others "$scratch/english.txt" "$head") <(others "$scratch/$language.txt" "$head") >"$scratch/diff" ||
      fail "the $language $page differs from the English one outside NAME and DESCRIPTION: $(head -20 "$scratch/diff")"
  done
}

check_page "$build/packaging/morvane.6" "$build/packaging/man"
check_page "$build/packaging/packaged/morvane.6" "$build/packaging/packaged/man"
[ -f "$build/packaging/morvane-solve.6" ] &&
  check_page "$build/packaging/morvane-solve.6" "$build/packaging/man"
[ -f "$build/packaging/server/morvane-results.1" ] &&
  check_page "$build/packaging/server/morvane-results.1" "$build/packaging/server/man"

if [ "$failures" -gt 0 ]; then
  echo "CheckManual: $failures problem(s)" >&2
  exit 1
fi
echo "CheckManual: $pages translated manual pages"
