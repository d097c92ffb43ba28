#!/usr/bin/env bash
# Writes a manual page of Morvane in one language: the English page (morvane.6, morvane-solve.6 or
# morvane-results.1, as its file is named) with its NAME line and its DESCRIPTION taken from the
# catalogue (the texts marked with gettext below, which xgettext puts into the template), every
# other section as it stands. Run at build time for each catalogue.
# Usage: TranslateManual.sh ENGLISH_PAGE LOCALE_FOLDER LANGUAGE OUTPUT
set -euo pipefail
english="$1"
output="$4"
# The catalogues need no locale of their own: C.UTF-8 lets LANGUAGE choose one, in UTF-8.
export TEXTDOMAIN=morvane TEXTDOMAINDIR="$2" LANGUAGE="$3" LC_ALL=C.UTF-8

# A translated text as troff text: a backslash stays a backslash, a line cannot start a request,
# and the dashes of options ("--help", " -h") are minus signs, as the English pages write them.
roff() {
  sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/" -e 's/--/\\-\\-/g' \
    -e 's/\(^\|[ (]\)-\([A-Za-z]\)/\1\\-\2/g'
}

paragraphs=()
case "$(basename "$english")" in
morvane.6)
  page=morvane
  # Translators: the manual page's one-line summary, after "morvane - ".
  summary="$(gettext 'tile puzzle game: take out blocks of one colour')"
  # Translators: the paragraphs of the manual page's DESCRIPTION; "morvane" is the command.
  paragraphs+=("$(gettext 'morvane is a tile puzzle on a board of 15 by 15 squares in five colours. Clicking a block of two or more touching squares of one colour takes it out; the squares above fall down and empty columns close up to the left.')")
  paragraphs+=("$(gettext 'Three game types are offered. Collector rewards big blocks: a block of n squares is worth n×n×n/3 points. Remover gives 100 points a square and a bonus for clearing the whole board in few moves. Turn Play plays turns against the computer, in which every block must be larger than the one before. Collector and Remover offer undo and redo. Each game type keeps a table of its ten best results.')")
  paragraphs+=("$(gettext 'The game draws its own windows; it needs a display (X11 or Wayland). Only one copy runs at a time.')")
  ;;
morvane-solve.6)
  page=morvane-solve
  # Translators: the solver command's manual page, its one-line summary after "morvane-solve - ".
  summary="$(gettext 'find strong lines of play for Morvane boards')"
  # Translators: the solver's manual page; "file" is the command's argument as its synopsis names
  # it, and "column,row" the way a move is written.
  paragraphs+=("$(gettext 'morvane-solve finds a strong line of take-outs for every board of file and prints, for each, its score, whether it clears the board, the number of moves and the line, then the total.')")
  paragraphs+=("$(gettext 'file holds boards of 15 lines of 15 digits 0 to 4 (one colour each, spaces between them allowed), the first line the top row, with a blank line between boards. A move is written column,row: a square of the block before it is taken out, column 0 at the left and row 0 at the top.')")
  ;;
morvane-results.1)
  page=morvane-results
  # Translators: the results service's manual page, its one-line summary after
  # "morvane-results - ".
  summary="$(gettext 'results service of the Morvane tile puzzle game')"
  # Translators: the results service's manual page; the options (--option=VALUE, --help, --user)
  # and the header Accept-Language stay as they are.
  paragraphs+=("$(gettext 'morvane-results takes the results that players of Morvane publish, checks them and keeps them in an SQLite file or a PostgreSQL database, and serves the tables of the best results as web pages. Every option also takes the form --option=VALUE; --help lists them all with their defaults. Started as root, the service needs --user and becomes that user before it opens the store. The pages are in the language the browser asks for with Accept-Language when a catalogue of that language is installed, and in English otherwise.')")
  ;;
*)
  echo "TranslateManual.sh: no texts for $english" >&2
  exit 2
  ;;
esac

NAME_LINE="$page \\- $(roff <<<"$summary")"
DESCRIPTION=""
for paragraph in "${paragraphs[@]}"; do
  [ -n "$DESCRIPTION" ] && DESCRIPTION+=$'\n.PP\n'
  DESCRIPTION+="$(roff <<<"$paragraph")"
done
export NAME_LINE DESCRIPTION

# The NAME heading stays as it is, so that whatis and apropos find the page in every language.
awk '
  /^\.SH / { skipping = 0 }
  $0 == ".SH NAME" { print; print ENVIRON["NAME_LINE"]; skipping = 1; next }
  $0 == ".SH DESCRIPTION" { print; print ENVIRON["DESCRIPTION"]; skipping = 1; next }
  !skipping { print }
' "$english" >"$output.part"
mv "$output.part" "$output"
