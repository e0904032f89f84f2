#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# As a user in a Wayland session (run inside scripts/wl-session.sh): Quillo in the tray of a tray-host
# double, "Capture Fullscreen" clicked in its real menu, and the screen saved as a PNG of the display's size.
#   fullscreen-from-tray.sh BIN_DIR
set -euo pipefail
bin=$1
home=$(mktemp -d -p "$WL_SESSION_DIR")
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
# The screen as it is, without the automatic background around it.
mkdir -p "$XDG_CONFIG_HOME/Quillo"
echo '{"bgAuto": "None"}' >"$XDG_CONFIG_HOME/Quillo/settings.json"
pids=()
stop() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop EXIT

wait_for() { # seconds, then a command that must succeed
    local tries=$(($1 * 10)); shift
    for _ in $(seq 1 "$tries"); do if "$@"; then return 0; fi; sleep 0.1; done
    return 1
}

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
wait_for 20 "$bin/quillo-tray-host-double" click "$item" "Capture Fullscreen"

folder="$home/Pictures/Screenshots"
if ! wait_for 30 sh -c "ls '$folder'/*.png >/dev/null 2>&1"; then
    echo "no screenshot was saved in $folder" >&2; cat "$home/quillo.log" >&2; exit 1
fi
png=$(ls "$folder"/*.png | head -n 1)
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png")
echo "saved $(basename "$png"): $size"
if [ -n "${WL_KEEP_SHOT:-}" ]; then cp "$png" "$WL_KEEP_SHOT"; fi
if [ "$size" != "1920x1080" ]; then echo "expected 1920x1080" >&2; exit 1; fi
# A corner of the display shows sway's background, not black or a window of ours.
corner=$(ffmpeg -v error -i "$png" -vf crop=1:1:20:20 -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | tr -s ' ')
if [ "$corner" != " 63 63 63" ]; then echo "the corner is ($corner), not sway's background" >&2; exit 1; fi
