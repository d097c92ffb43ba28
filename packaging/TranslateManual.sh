#!/usr/bin/env bash
# Writes the game's manual page in one language: the English page with its NAME line and its
# DESCRIPTION taken from the catalogue (the texts marked with gettext below, which xgettext puts
# into the template), every other section as it stands. Run at build time for each catalogue.
# Usage: TranslateManual.sh ENGLISH_PAGE LOCALE_FOLDER LANGUAGE OUTPUT
set -euo pipefail
english="$1"
output="$4"
# The catalogues need no locale of their own: C.UTF-8 lets LANGUAGE choose one, in UTF-8.
export TEXTDOMAIN=morvane TEXTDOMAINDIR="$2" LANGUAGE="$3" LC_ALL=C.UTF-8

# A translated text as troff text: a backslash stays a backslash, and a line cannot start a
# request.
roff() { sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

# Translators: the manual page's one-line summary, after "morvane - ".
NAME_TEXT="$(gettext 'tile puzzle game: take out blocks of one colour' | roff)"
# Translators: the paragraphs of the manual page's DESCRIPTION; "morvane" is the command.
FIRST="$(gettext 'morvane is a tile puzzle on a board of 15 by 15 squares in five colours. Clicking a block of two or more touching squares of one colour takes it out; the squares above fall down and empty columns close up to the left.' | roff)"
SECOND="$(gettext 'Three game types are offered. Collector rewards big blocks: a block of n squares is worth n×n×n/3 points. Remover gives 100 points a square and a bonus for clearing the whole board in few moves. Turn Play plays turns against the computer, in which every block must be larger than the one before. Collector and Remover offer undo and redo. Each game type keeps a table of its ten best results.' | roff)"
THIRD="$(gettext 'The game draws its own windows; it needs a display (X11 or Wayland). Only one copy runs at a time.' | roff)"
export NAME_TEXT FIRST SECOND THIRD

# The NAME heading stays as it is, so that whatis and apropos find the page in every language.
awk '
  /^\.SH / { skipping = 0 }
  $0 == ".SH NAME" {
    print; print "morvane \\- " ENVIRON["NAME_TEXT"]; skipping = 1; next
  }
  $0 == ".SH DESCRIPTION" {
    print; print ENVIRON["FIRST"]; print ".PP"; print ENVIRON["SECOND"]; print ".PP"
    print ENVIRON["THIRD"]; skipping = 1; next
  }
  !skipping { print }
' "$english" >"$output.part"
mv "$output.part" "$output"
