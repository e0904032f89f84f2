#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# A 4K60 annotated export in the real agent as a user makes it, against a plain ffmpeg re-encode of the same
# movie on the same cores. Run it inside the tests' X session, pinned as the figure needs:
#   taskset -c 4-7 scripts/x-session.sh xvfb bench/export-in-app.sh build/bin/quillo [OTHER_BINARY...]
# Each binary is started in a private home with fresh settings; the movie (CLIP, else a SECONDS_LONG (15) s long
# 3840x2160 60 fps movie written here by ffmpeg: still colour bars with a moving picture over them, x264
# ultrafast, a keyframe a second) is handed to it as a user opens a file, a box is drawn on the stage and
# Save is clicked. Measured from the click to the saved movie in the export folder: the wall time, the
# agent's processor time, and its highest resident memory over its resident memory just before the click
# (the editor open, the movie shown) and over idle (10 s after start). The plain encode (ffmpeg, libx264
# veryfast CRF 18, a keyframe a second, no B-frames, its own threads) runs right after each export.
# ROUNDS (3) alternates them; with several binaries, each round runs every binary once, in order.
# BREAKDOWN=1 adds where the resident memory lies (resident-breakdown.py) idle, with the editor open and
# about every 5 s of the export.
set -euo pipefail
breakdown=$(dirname "$0")/resident-breakdown.py
rounds=${ROUNDS:-3}
seconds=${SECONDS_LONG:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
# utime + stime of the whole process, in seconds.
cpu_s() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' "/proc/$1/stat"; }
now_s() { date +%s.%N; }

clip=${CLIP:-}
if [ -z "$clip" ]; then
    clip=$work/clip4k.mp4
    ffmpeg -v error -y -f lavfi -i "smptehdbars=s=3840x2160:r=60" -f lavfi -i "testsrc2=s=1280x720:r=60" \
        -filter_complex "[0][1]overlay=x='mod(t*400,2560)':y=600" -t "$seconds" \
        -c:v libx264 -preset ultrafast -g 60 -pix_fmt yuv420p "$clip"
fi
name=$(basename "$clip")

# The id of the first shown window named $1, within 20 s.
wait_for_window() {
    local found
    found=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$found" ] || { echo "no window named $1" >&2; return 1; }
    echo "$found"
}

# Clicks at a point of the window's contents, as a hand does: a move, then a press and a release.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3"; sleep 0.3
    xdotool click 1
}

drag_in() {
    xdotool mousemove --window "$1" "$2" "$3"; sleep 0.3
    xdotool mousedown 1; sleep 0.1
    xdotool mousemove --window "$1" "$(( ($2 + $4) / 2 ))" "$(( ($3 + $5) / 2 ))"; sleep 0.1
    xdotool mousemove --window "$1" "$4" "$5"; sleep 0.1
    xdotool mouseup 1
}

plain_encode() {
    local start end
    start=$(now_s)
    /usr/bin/time -f '%U %S %M' -o "$work/plain.time" ffmpeg -v error -nostdin -i "$clip" -an \
        -c:v libx264 -preset veryfast -crf 18 -g 60 -bf 0 -f null -
    end=$(now_s)
    read -r user sys peak <"$work/plain.time"
    printf 'plain encode: wall %.2f s, processor %.2f s, peak %s MB\n' "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" \
        "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" "$(mb "$peak")"
}

export_once() {
    local binary=$1 root pid window idle open before_cpu start end saved
    root=$(mktemp -d -p "$work")
    mkdir -p "$root"/{home/Export,config/Quillo,data,cache,run}
    chmod 700 "$root/run"
    cat >"$root/config/Quillo/settings.json" <<JSON
{"onboardingDone": true, "login": false, "exportLoc": "$root/home/Export"}
JSON
    (
        export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache
        export XDG_RUNTIME_DIR=$root/run QT_QPA_PLATFORM=xcb
        trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
            --transparent false >/dev/null 2>&1 &
        local tray=$!
        sleep 1
        "$binary" 2>"$root/agent.log" &
        pid=$!
        sleep 10
        idle=$(status_kb "$pid" VmRSS)
        [ "${BREAKDOWN:-0}" = 1 ] && "$breakdown" "$pid" --one-line idle
        "$binary" "$clip" 2>/dev/null || true
        window=$(wait_for_window "$name")
        sleep 5
        # The rectangle tool, then a box on the stage (window coordinates of the default 1040x680 window).
        click_at "$window" 170 24
        drag_in "$window" 480 140 690 330
        sleep 1
        open=$(status_kb "$pid" VmRSS)
        [ "${BREAKDOWN:-0}" = 1 ] && "$breakdown" "$pid" --one-line "editor open"
        echo 5 >"/proc/$pid/clear_refs"
        before_cpu=$(cpu_s "$pid")
        start=$(now_s)
        click_at "$window" 998 24
        saved=""
        for tick in $(seq 1 6000); do
            if [ "${BREAKDOWN:-0}" = 1 ] && [ $((tick % 100)) = 0 ]; then "$breakdown" "$pid" --one-line "export, tick $tick" || true; fi
            saved=$(find "$root/home/Export" -name '*.mp4' -size +0 2>/dev/null | head -1)
            [ -n "$saved" ] && break
            sleep 0.05
        done
        end=$(now_s)
        [ -n "$saved" ] || { echo "no movie saved" >&2; tail "$root/agent.log" >&2; }
        local peak cpu
        peak=$(status_kb "$pid" VmHWM)
        cpu=$(awk -v a="$before_cpu" -v b="$(cpu_s "$pid")" 'BEGIN { print b - a }')
        printf '%s: export wall %.2f s, processor %.2f s, peak %s MB: %s over the editor before the click (%s), %s over idle (%s)\n' \
            "$binary" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$cpu" "$(mb "$peak")" \
            "$(mb $((peak - open)))" "$(mb "$open")" "$(mb $((peak - idle)))" "$(mb "$idle")"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        kill "$tray" 2>/dev/null || true
        wait "$tray" 2>/dev/null || true
    )
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg); cores: $(nproc)"
for round in $(seq 1 "$rounds"); do
    for binary in "$@"; do
        export_once "$binary"
        plain_encode
    done
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
done
