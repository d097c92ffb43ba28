#!/usr/bin/env bash
# Checks the translated manual pages: each language's page formats without a warning, whatis reads
# its translated NAME line, its DESCRIPTION is the catalogue's and every other section is the
# English page's; and the English texts that TranslateManual.sh marks read as the English page's
# own DESCRIPTION and NAME, so that the catalogues translate what the page says.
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
others() {
  awk '/^[A-Z]/ { skip = ($0 == "NAME" || $0 == "DESCRIPTION") } !skip' "$1" | grep -v 'MORVANE(6)' |
    tr -s '[:space:]' ' ' | fold -w 100
}

english="$build/packaging/morvane.6"
render "$english" >"$scratch/english.txt"
bash "$source_dir/packaging/TranslateManual.sh" "$english" "$scratch/no-catalogues" en "$scratch/en.6"
render "$scratch/en.6" >"$scratch/marked.txt"
for name in NAME DESCRIPTION; do
  [ "$(section "$scratch/english.txt" "$name")" = "$(section "$scratch/marked.txt" "$name")" ] ||
    fail "the texts TranslateManual.sh marks differ from the English page's $name: $(section "$scratch/marked.txt" "$name")"
done

mapfile -t languages < <(grep -E '^[A-Za-z_@]+$' "$source_dir/po/LINGUAS")
for language in "${languages[@]}"; do
  page="$build/packaging/man/$language/morvane.6.gz"
  [ -s "$page" ] || { fail "no manual page in $language"; continue; }
  warnings="$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)" || true
  [ -z "$warnings" ] || fail "the $language manual page has formatting faults: $warnings"
  render "$page" >"$scratch/$language.txt"
  summary="$(LANGUAGE="$language" TEXTDOMAIN=morvane TEXTDOMAINDIR="$build/locale" \
    gettext 'tile puzzle game: take out blocks of one colour')"
  [ "$summary" != 'tile puzzle game: take out blocks of one colour' ] ||
    fail "the $language catalogue has no summary for the manual page"
  whatis="$(lexgrog "$page" 2>&1)" || fail "lexgrog cannot read the $language page: $whatis"
  [[ "$whatis" == *"\"morvane - $summary\"" ]] || fail "whatis reads the $language page as $whatis"
  [ "$(section "$scratch/$language.txt" DESCRIPTION)" != "$(section "$scratch/english.txt" DESCRIPTION)" ] ||
    fail "the $language page's DESCRIPTION is English"
  diff <(others "$scratch/english.txt") <(others "$scratch/$language.txt") >"$scratch/diff" ||
    fail "the $language page differs from the English one outside NAME and DESCRIPTION: $(head -20 "$scratch/diff")"
done

if [ "$failures" -gt 0 ]; then
  echo "CheckManual: $failures problem(s)" >&2
  exit 1
fi
echo "CheckManual: ${#languages[@]} translated manual pages"
