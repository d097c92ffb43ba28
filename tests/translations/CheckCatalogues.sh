#!/usr/bin/env bash
# Checks the translations: every catalogue of po/LINGUAS compiles with msgfmt --check, has no
# untranslated or fuzzy text and holds every text of the template the build extracted from the
# sources; every source file that marks a text is listed in po/POTFILES; the translated desktop
# entry and AppStream metadata pass desktop-file-validate and appstreamcli and carry each language.
# Arguments: the source folder, the template, the translated desktop entry and metadata.
set -euo pipefail
source_dir="$1"
template="$2"
desktop="$3"
metainfo="$4"
failures=0
fail() {
  echo "CheckCatalogues: $1" >&2
  failures=$((failures + 1))
}

[ -s "$template" ] || fail "no template at $template"
mapfile -t languages < <(grep -E '^[A-Za-z_@]+$' "$source_dir/po/LINGUAS")
[ "${#languages[@]}" -gt 0 ] || fail "po/LINGUAS names no language"
for language in "${languages[@]}"; do
  catalogue="$source_dir/po/$language.po"
  if ! statistics="$(msgfmt --check --statistics -o /dev/null "$catalogue" 2>&1)"; then
    fail "$language.po does not compile: $statistics"
    continue
  fi
  case "$statistics" in
    *untranslated* | *fuzzy*) fail "$language.po is not complete: $statistics" ;;
  esac
  # msgcmp counts untranslated and fuzzy texts as missing, too.
  msgcmp "$catalogue" "$template" 2>"$language.msgcmp" ||
    fail "$language.po lacks texts of the sources: $(head -c 2000 "$language.msgcmp")"
  rm -f "$language.msgcmp"
  grep -q "^Name\[$language\]=" "$desktop" || fail "the desktop entry has no name in $language"
  grep -q "^Comment\[$language\]=" "$desktop" || fail "the desktop entry has no comment in $language"
  grep -q "^Keywords\[$language\]=.*;\$" "$desktop" || fail "the desktop entry has no keywords in $language"
  grep -q "<summary xml:lang=\"$language\">" "$metainfo" ||
    fail "the metadata has no summary in $language"
done

# A file that marks texts but is missing from POTFILES would leave its texts untranslated.
cd "$source_dir"
while IFS= read -r file; do
  grep -qx "$file" po/POTFILES || fail "$file marks texts but is not listed in po/POTFILES"
# The lookups' own definitions (the game's src/translate, the service's PageLanguage) mark nothing.
done < <(grep -rlE '\b(Tr|TrMark|TrPlural|TrIn)\(' src server --include='*.cpp' --include='*.h' |
  grep -Ev '^(src/translate/|server/PageLanguage\.)' | sort)
while IFS= read -r file; do
  [ -f "$file" ] || fail "po/POTFILES lists $file, which does not exist"
done < <(grep -v '^#' po/POTFILES)

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the translated desktop entry"
if ! log="$(appstreamcli validate --no-net "$metainfo" 2>&1)"; then
  fail "appstreamcli rejects the translated metadata: $log"
fi

if [ "$failures" -gt 0 ]; then
  echo "CheckCatalogues: $failures problem(s)" >&2
  exit 1
fi
echo "CheckCatalogues: ${#languages[@]} catalogues complete, entries valid"
