#!/usr/bin/env bash
# Runs the windows-fit suite on private Xvfb displays of 640 x 480 and 800 x 600: every window of
# the game, dialogs included, must stand whole inside the screen on each.
# Usage: WindowsFit.sh <windows-fit test binary> <Xvfb>
set -uo pipefail

suite="$(realpath "$1")"
xvfb="$2"

# shellcheck source=SCRIPTDIR/../support/EndToEnd.sh
source "$(dirname "$0")/../support/EndToEnd.sh"
e2e_leak_suppressions
e2e_begin windows-fit 50
e2e_runtime_folder

for screen in 640x480 800x600; do
  step "every window on a $screen screen"
  e2e_start_xvfb "${screen}x24"
  SDL_VIDEODRIVER=x11 MORVANE_FIT_SCREEN="$screen" "$suite" --gtest_brief=1 ||
    fail "a window does not fit the $screen screen"
done
step "done in $((SECONDS - started)) s"
