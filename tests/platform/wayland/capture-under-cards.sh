#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# As a user whose captures stack Quick Access cards (run inside scripts/wl-session.sh): each
# `quillo --capture fullscreen` while cards show saves the screen without them. With nothing changing the
# picture, the saved PNG keeps the portal's pixel data, which must be that of the same screen with no card
# (the portal's capture program run before the first card showed).
#   capture-under-cards.sh BIN_DIR
set -euo pipefail
[ -n "${WL_TRACE:-}" ] && set -x
bin=$1
QUILLO_SETTINGS='{"bgAuto": "None", "onboardingDone": true}'
source "$(dirname "$0")/user-home.sh"
folder="$home/Pictures/Screenshots"
count() { ls "$folder"/*.png 2>/dev/null | wc -l; }

"$bin/quillo" >"$home/quillo.log" 2>&1 &
pids+=($!)
wait_for 30 grep -q "platform backend wayland" "$home/quillo.log" || fail "Quillo did not start"
grim "$WL_SESSION_DIR/bare.png"
bare=$(pixel_data "$WL_SESSION_DIR/bare.png")
# The screen differs from the bare one: a card is showing.
card_shows() { grim "$WL_SESSION_DIR/now.png" && [ "$(pixel_data "$WL_SESSION_DIR/now.png")" != "$bare" ]; }

for n in 1 2 3; do
    wait_for 20 "$bin/quillo" --capture fullscreen || fail "capture $n was not handed over"
    wait_for 30 saved_at_least "$n" "$folder" png || fail "capture $n was not saved"
    saved=$(ls -t "$folder"/*.png | head -1)
    if [ "$(pixel_data "$saved")" != "$bare" ]; then
        cp "$saved" "$WL_SESSION_DIR/../capture-under-cards-$n.png" 2>/dev/null || true
        fail "capture $n shows more than the bare screen (a card?)"
    fi
    echo "capture $n: the bare screen"
    # The next capture starts with the cards of those before on screen.
    wait_for 20 card_shows || fail "no card showed after capture $n"
done
