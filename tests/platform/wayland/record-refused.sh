#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# As a user whose desktop refuses to share the screen (run inside scripts/wl-session.sh without the portal's
# shim, so that every screencast Start fails): Quillo running, `quillo --capture record`, an area dragged and
# confirmed; the refusal is shown in a notice on screen, no movie is left, the notice faded in and out without
# window opacities the compositor refuses, and a second try is refused and shown the same way.
#   record-refused.sh BIN_DIR
set -euo pipefail
[ -n "${WL_TRACE:-}" ] && set -x
bin=$1
QUILLO_SETTINGS='{"bgAuto": "None", "onboardingDone": true, "recCountdown": false, "recAfterQA": false}'
source "$(dirname "$0")/user-home.sh"

"$bin/quillo" >"$home/quillo.log" 2>&1 &
pids+=($!)
wait_for 30 grep -q "platform backend wayland" "$home/quillo.log" || fail "not on the Wayland backend"

# Our windows in sway's tree: "fullscreen" for the overlay, "x y w h" of each other one.
windows() {
    swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid"):
        r = n["rect"]
        print("fullscreen" if n.get("fullscreen_mode") == 1 else "%d %d %d %d" % (r["x"], r["y"], r["width"], r["height"]))
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))'
}
cover_shown() { windows | grep -q fullscreen; }
no_windows() { [ -z "$(windows)" ]; }
# The notice: light glass across the middle of the output, where the compositor centres it, in place of the
# desktop's plain grey (63,63,63) or the overlay's darker cover. One row, read quickly: the notice lasts two
# seconds.
notice_shown() {
    grim -g "0,540 1920x1" -t ppm - 2>/dev/null | tail -c $((1920 * 3)) | od -An -v -tu1 | awk '
        { for (i = 1; i <= NF; i++) v[n++] = $i }
        END { for (i = 0; i + 2 < n; i += 3) if (v[i] > 150 && v[i + 1] > 150 && v[i + 2] > 150) light++
              exit !(light > 150) }'
}

media="$XDG_CACHE_HOME/quillo/media"
for attempt in 1 2; do
    wait_for 20 "$bin/quillo" --capture record
    wait_for 30 cover_shown || fail "attempt $attempt: no overlay"
    "$bin/quillo-virtual-pointer" 600 300 1000 600 1920 1080
    # The notice lasts about two seconds: watched for from before the area is confirmed.
    seen="$home/seen-$attempt"
    (until [ -e "$seen" ]; do notice_shown && touch "$seen"; done) &
    pids+=($!)
    # A pointer that jumps to where it presses reads as a touch, which asks to confirm the area: Return,
    # again until the overlay is gone (the keyboard appears to the clients when wtype starts).
    confirmed() {
        wtype -s 500 -k Return
        ! cover_shown
    }
    wait_for 30 confirmed || fail "attempt $attempt: the area was not confirmed"
    wait_for 15 test -e "$seen" || fail "attempt $attempt: no notice of the refusal on screen"
    echo "attempt $attempt: the refusal is shown"
    # Gone after its time, with nothing of the recording left behind.
    wait_for 15 no_windows || fail "attempt $attempt: the notice stayed"
    if ls "$media"/*.mp4 >/dev/null 2>&1 || ls "$home/Pictures/Screenshots"/*.mp4 >/dev/null 2>&1; then
        fail "attempt $attempt: a movie was left"
    fi
done
if grep -q "does not support setting window opacity" "$home/quillo.log"; then
    fail "fades set window opacities the compositor refuses"
fi
echo "the refusal was shown twice; no window opacity was set"
