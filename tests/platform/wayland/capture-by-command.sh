#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# As a user of a desktop without a global-shortcuts portal (run inside scripts/wl-session.sh): Quillo
# running, `quillo --capture fullscreen` saves the screen as a PNG; a word outside the table is a usage
# error that reaches nothing; window and scrolling capture, which this desktop cannot serve, fail with why;
# the fullscreen PNG, which nothing changed, keeps the portal's own pixel data (what its capture program
# writes for the same screen), not an encode of its decoded pixels; then Ctrl+Shift+3, bound in sway to the same command and typed with wtype, saves a second PNG.
#   capture-by-command.sh BIN_DIR
set -euo pipefail
[ -n "${WL_TRACE:-}" ] && set -x
bin=$1
QUILLO_SETTINGS='{"bgAuto": "None", "onboardingDone": true}'
source "$(dirname "$0")/user-home.sh"
folder="$home/Pictures/Screenshots"
count() { ls "$folder"/*.png 2>/dev/null | wc -l; }
saved() { # the n-th screenshot, waited for
    if ! wait_for 30 saved_at_least "$1" "$folder" png; then
        echo "screenshot $1 was not saved in $folder" >&2; cat "$home/quillo.log" >&2; exit 1
    fi
    echo "saved screenshot $1"
}

"$bin/quillo" >"$home/quillo.log" 2>&1 &
pids+=($!)
wait_for 30 grep -q "platform backend wayland" "$home/quillo.log" || { cat "$home/quillo.log" >&2; exit 1; }
grep -q "quillo --capture" "$home/quillo.log" || { echo "shortcuts are not bound by command" >&2; exit 1; }

# The portal's capture program on the same still screen, as the portal runs it, before any message of ours
# (which the capture hides).
grim "$WL_SESSION_DIR/portal.png"

status=0
"$bin/quillo" --capture everything 2>"$home/usage" || status=$?
if [ "$status" != 2 ] || ! grep -q "^Usage: quillo" "$home/usage"; then
    echo "an unknown word did not end with status 2 and a usage line" >&2; exit 1
fi

# What this desktop cannot do is refused with the reason and a failing status, not dropped quietly.
# A command that arrives while the instance is still starting finds nothing to run it yet: asked again.
refused() {
    status=0
    "$bin/quillo" --capture "$1" 2>"$home/answer" || status=$?
    grep -q "isn't available" "$home/answer"
}
for word in window scrolling; do
    if ! wait_for 20 refused "$word" || [ "$status" != 1 ]; then
        echo "--capture $word ended with status $status: $(cat "$home/answer")" >&2; exit 1
    fi
done

# Handed over: this start ends at once, the running instance captures. The start maps no Qt at all (the
# dynamic loader's own record of what it mapped).
handed_over() { LD_DEBUG=files LD_DEBUG_OUTPUT="$home/loaded" "$bin/quillo" --capture fullscreen; }
wait_for 20 handed_over
saved 1
loaded=$(ls -t "$home"/loaded.* | head -1)
grep -q "file=libc.so" "$loaded" || { echo "no record of the hand-over's libraries" >&2; exit 1; }
for library in libQt6 libicu libwayland-client /platforms/ libquillo_agent.so; do
    if grep -q "$library" "$loaded"; then echo "the hand-over loaded $library" >&2; exit 1; fi
done
first=$(ls "$folder"/*.png | head -1)
if [ "$(pixel_data "$first")" != "$(pixel_data "$WL_SESSION_DIR/portal.png")" ]; then
    echo "the fullscreen PNG was encoded again, not kept from the portal's file" >&2; exit 1
fi

# The desktop's key, bound to the command as a user would.
swaymsg "bindsym Ctrl+Shift+3 exec env XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR HOME=$HOME $bin/quillo --capture fullscreen" >/dev/null
# wtype's first key may reach no client: a dummy key first, then the chord until the capture lands.
press() {
    wtype -k F13 || true
    wtype -M ctrl -M shift 3 -m shift -m ctrl
    [ "$(count)" -ge 2 ] || { sleep 1; [ "$(count)" -ge 2 ]; }
}
wait_for 30 press || true
saved 2
