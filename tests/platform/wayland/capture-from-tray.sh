#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# As a user in a Wayland session (run inside scripts/wl-session.sh): Quillo in the tray of a tray-host
# double. "Capture Fullscreen" clicked in its real menu saves the screen as a PNG of the display's size;
# "Capture Area", a drag from (600,300) to (1000,600) with a virtual pointer and Return save exactly those
# 400x300 points. The menu is whole before it first opens and an opening rebuilds nothing. A menu opened and never reported closed (as some trays do) holds back no command:
# `quillo --capture fullscreen` then saves a third PNG.
#   capture-from-tray.sh BIN_DIR
set -euo pipefail
[ -n "${WL_TRACE:-}" ] && set -x
bin=$1
# The screen as it is, without the automatic background around it.
QUILLO_SETTINGS='{"bgAuto": "None"}'
source "$(dirname "$0")/user-home.sh"

"$bin/quillo-tray-host-double" serve >"$home/items" &
pids+=($!)
wait_for 10 sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q "boolean true"'

"$bin/quillo" >"$home/quillo.log" 2>&1 &
pids+=($!)
if ! wait_for 30 test -s "$home/items"; then
    echo "the status item never registered with the tray" >&2; cat "$home/quillo.log" >&2; exit 1
fi
grep -q "platform backend wayland" "$home/quillo.log" || { echo "not on the Wayland backend" >&2; cat "$home/quillo.log" >&2; exit 1; }
item=$(head -n 1 "$home/items")
# The menu is whole before its first opening, and an opening changes its layout at most once (a tray
# host fetches the whole menu again at each change, and may show it empty meanwhile).
for opening in 1 2; do
    wait_for 20 sh -c "'$bin/quillo-tray-host-double' open '$item' >'$home/opening'"
    rows=$(sed -n 's/^rows //p' "$home/opening"); updates=$(sed -n 's/^layout updates //p' "$home/opening")
    echo "opening $opening: $rows rows before, $updates layout updates"
    if [ "${rows:-0}" -lt 20 ] || [ "${updates:-99}" -gt 1 ]; then
        echo "opening $opening: expected the whole menu before it and at most one layout update" >&2; exit 1
    fi
done
wait_for 20 "$bin/quillo-tray-host-double" click "$item" "Capture Fullscreen"

folder="$home/Pictures/Screenshots"
# The n-th screenshot saved (waits for it), and its size.
saved() {
    if ! wait_for 30 saved_at_least "$1" "$folder" png; then
        echo "screenshot $1 was not saved in $folder" >&2; cat "$home/quillo.log" >&2; exit 1
    fi
    png=$(ls -tr "$folder"/*.png | sed -n "${1}p")
    size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png")
    echo "saved $(basename "$png"): $size"
}
pixel() { # PNG X Y -> " R G B"
    ffmpeg -v error -i "$1" -vf "crop=1:1:$2:$3" -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | tr -s ' '
}
background=" 63 63 63" # sway's own

saved 1
if [ "$size" != "1920x1080" ]; then echo "expected 1920x1080" >&2; exit 1; fi
# A corner of the display shows sway's background, not black or a window of ours.
if [ "$(pixel "$png" 20 20)" != "$background" ]; then echo "the corner is not sway's background" >&2; exit 1; fi

# The onboarding window of the first start is the landmark: its top-left corner, as sway's IPC says.
corner=$(swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("name") == "Welcome to Quillo": return n["rect"]
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        r = walk(c)
        if r: return r
r = walk(json.load(sys.stdin))
print(r["x"], r["y"]) if r else print("")')
if [ -z "$corner" ]; then echo "no onboarding window to aim at" >&2; exit 1; fi
read -r wx wy <<<"$corner"
wait_for 20 "$bin/quillo-tray-host-double" click "$item" "Capture Area"
# The overlay covers the output, full screen, and has the keyboard.
focused_cover() {
    swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") and n.get("fullscreen_mode") == 1 and n.get("focused"): return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
sys.exit(0 if walk(json.load(sys.stdin)) else 1)'
}
if ! wait_for 30 focused_cover; then
    echo "no focused full-screen overlay" >&2
    swaymsg -t get_tree >&2; exit 1
fi
"$bin/quillo-virtual-pointer" 600 300 1000 600 1920 1080
# The keyboard appears to the clients when wtype starts and goes with it: a client that took it too late
# missed the key, so the key is pressed again until the area is saved.
press_return() {
    wtype -s 500 -k Return
    [ "$(ls "$folder"/*.png 2>/dev/null | wc -l)" -ge 2 ] || { sleep 1; [ "$(ls "$folder"/*.png 2>/dev/null | wc -l)" -ge 2 ]; }
}
wait_for 30 press_return || true
saved 2
if [ "$size" != "400x300" ]; then echo "expected 400x300" >&2; exit 1; fi
# Exactly those points: the window's corner lands at (wx-600, wy-300) of the area.
cx=$((wx - 600)); cy=$((wy - 300))
if [ "$(pixel "$png" $((cx - 1)) $((cy - 1)))" != "$background" ] ||
    [ "$(pixel "$png" $((cx + 1)) $((cy + 1)))" = "$background" ] ||
    [ "$(pixel "$png" 0 0)" != "$background" ]; then
    echo "the area is not the dragged rectangle (window corner expected at $cx,$cy)" >&2; exit 1
fi

# Opened, never closed: the command still runs.
wait_for 20 "$bin/quillo-tray-host-double" open "$item"
wait_for 20 "$bin/quillo" --capture fullscreen
saved 3
if [ "$size" != "1920x1080" ]; then echo "expected 1920x1080 from the command" >&2; exit 1; fi
