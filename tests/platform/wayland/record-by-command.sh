#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# As a user recording in a Wayland session (run inside scripts/wl-session.sh --xdpw-preload): Quillo running
# with its default countdown, `quillo --capture record`, a drag from (600,300) to (1000,600) with a virtual
# pointer and Return, motion for five seconds, `quillo --capture record` again to stop; the movie in the
# export folder is 400x300, lasts those seconds less the countdown (the movie's file is opened as the desktop
# shares the screen, before the countdown), and no frame shows anything of ours over the region (the
# countdown's disc sits in the middle of the output, inside the region).
#   record-by-command.sh BIN_DIR
set -euo pipefail
[ -n "${WL_TRACE:-}" ] && set -x
bin=$1
QUILLO_SETTINGS='{"bgAuto": "None", "onboardingDone": true, "recAfterQA": false}'
source "$(dirname "$0")/user-home.sh"

"$bin/quillo" >"$home/quillo.log" 2>&1 &
pids+=($!)
wait_for 30 grep -q "platform backend wayland" "$home/quillo.log" || fail "not on the Wayland backend"

wait_for 20 "$bin/quillo" --capture record
# The overlay covers the output, full screen, and has the keyboard.
focused_cover() {
    swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") and n.get("fullscreen_mode") == 1 and n.get("focused"): return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
sys.exit(0 if walk(json.load(sys.stdin)) else 1)'
}
wait_for 30 focused_cover || fail "no focused full-screen overlay"
"$bin/quillo-virtual-pointer" 600 300 1000 600 1920 1080

# A pointer that jumps to where it presses reads as a touch, which asks to confirm the area: Return. The
# keyboard appears to the clients when wtype starts, so the key is pressed again until the recording starts;
# the movie's file is opened once the desktop shares the screen.
media="$XDG_CACHE_HOME/quillo/media"
started() { ls "$media"/*.mp4 >/dev/null 2>&1; }
confirm() {
    wtype -s 500 -k Return
    started || { sleep 1; started; }
}
wait_for 30 confirm || fail "the recording did not start"
echo "recording"
# Something moves in the region while it records.
# The desktop shows sway's own grey (63,63,63), then these colours.
shown=(63 63 63)
end=$((SECONDS + 5))
while [ "$SECONDS" -lt "$end" ]; do
    colour=($((RANDOM % 256)) $((RANDOM % 256)) $((RANDOM % 256)))
    shown+=("${colour[@]}")
    swaymsg "output HEADLESS-1 background #$(printf '%02x%02x%02x' "${colour[@]}") solid_color" >/dev/null 2>&1 || true
    sleep 0.1
done
"$bin/quillo" --capture record

folder="$home/Pictures/Screenshots"
wait_for 30 saved_at_least 1 "$folder" mp4 || fail "no movie was saved in $folder"
movie=$(ls "$folder"/*.mp4 | head -n 1)
probe=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height:format=duration -of default=nw=1 "$movie")
echo "$probe"
width=$(sed -n 's/^width=//p' <<<"$probe")
height=$(sed -n 's/^height=//p' <<<"$probe")
duration=$(sed -n 's/^duration=//p' <<<"$probe")
[ "$width" = 400 ] && [ "$height" = 300 ] || fail "expected a 400x300 movie"
# Five seconds less the three of the countdown (less still when the file opened late in the countdown), plus
# the moment the second command takes to reach the running Quillo.
python3 -c 'import sys; d=float(sys.argv[1]); sys.exit(0 if 1.5 <= d <= 6.0 else 1)' "$duration" ||
    fail "expected about 2 s after the countdown, the movie lasts $duration s"
# The first frame shows the desktop as it was then, as encoded: the grey, or a colour set before the
# desktop shared its first frame (a loaded machine is slow to start the stream).
first=$(ffmpeg -v error -i "$movie" -frames:v 1 -vf "crop=2:2:200:150" -f rawvideo -pix_fmt rgb24 - | head -c 3 | od -An -tu1)
echo "first frame at (200,150):$first"
python3 -c '
import sys
first = [int(v) for v in sys.argv[1:4]]
shown = [int(v) for v in sys.argv[4:]]
colours = [shown[i:i + 3] for i in range(0, len(shown), 3)]
sys.exit(0 if any(all(abs(a - b) <= 6 for a, b in zip(first, c)) for c in colours) else 1)' $first "${shown[@]}" ||
    fail "the first frame is not the desktop"
# Nothing of ours in the movie: the desktop behind the region is one solid colour at a time, so every pixel
# of every frame is near its frame's own colour (a bar or a frame of ours would cover a part of it).
ffmpeg -v error -i "$movie" -f rawvideo -pix_fmt rgb24 - | python3 -c '
import sys
size = 400 * 300 * 3
data = sys.stdin.buffer.read()
frames = len(data) // size
if frames == 0: sys.exit("no frames decoded")
for f in range(frames):
    frame = data[f * size:(f + 1) * size]
    r, g, b = (sorted(frame[c::3])[len(frame) // 6] for c in range(3))
    off = sum(1 for i in range(0, size, 3 * 7)
              if abs(frame[i] - r) + abs(frame[i + 1] - g) + abs(frame[i + 2] - b) > 48)
    if off > (size // (3 * 7)) // 50:
        sys.exit("frame %d: %d of %d sampled pixels differ from the desktop behind the region" % (f, off, size // 21))
print("%d frames: only the desktop in the region" % frames)' || fail "something of ours is in the recording"
