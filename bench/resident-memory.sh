#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory of the real agent as a user works with it. Run it inside the tests' X session:
#   scripts/x-session.sh xvfb bench/resident-memory.sh build/bin/quillo [OTHER_BINARY...]
# Each binary is started in a private home with fresh settings (onboarding done, the tray host trayer), driven
# by xdotool, and read from /proc/PID/status and /proc/PID/smaps after each step; after the last, where its
# anonymous memory lies. Several binaries (a build of main and this one) are measured one after the other in
# the same session. IDLE_SECONDS (120) is the last step's idle time; CAPTURES (20) the number of fullscreen
# captures; PINS (20) the pins opened and closed;
# SCROLLS (4) the scrolling captures of a full-width page to the 32000-pixel height limit (1920x32000 at
# 1920x1080), each through a fresh quillo_scroll_page (SCROLL_PAGE: next to the binary's build, bench/).
# BREAKDOWN=1 adds a line by component after each step and, after the last, the whole breakdown with the
# largest libraries (LIBRARIES, 15, of them); ARENAS=1 adds malloc's own account of its arenas there (through gdb).
set -euo pipefail
breakdown=$(dirname "$0")/resident-breakdown.py
captures=${CAPTURES:-20}
idle=${IDLE_SECONDS:-120}
pins=${PINS:-20}
scrolls=${SCROLLS:-4}

mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

# VmRSS RssAnon RssFile RssShmem, then the shared memory split by kind: our MIT-SHM grab segments (SysV,
# made by the grabber) and our windows' paint buffers (memfd:xorg, segments the X server makes for the
# toolkit's backing stores), in MB. With BREAKDOWN=1, a line by component follows (resident-breakdown.py).
report() {
    local pid=$1 step=$2
    read -r rss anon file shmem < <(awk '/^VmRSS|^RssAnon|^RssFile|^RssShmem/ { printf "%s ", $2 } END { print "" }' \
        "/proc/$pid/status")
    read -r grabs stores < <(awk '
        /^[0-9a-f]+-[0-9a-f]+ / { name = $6 }
        /^Rss:/ { if (name ~ /SYSV/) g += $2; else if (name ~ /memfd:xorg/) s += $2 }
        END { printf "%d %d\n", g, s }' "/proc/$pid/smaps")
    printf '%-28s %8s %8s %8s %8s %8s %8s\n' "$step" "$(mb "$rss")" "$(mb "$anon")" "$(mb "$file")" \
        "$(mb "$shmem")" "$(mb "$grabs")" "$(mb "$stores")"
    if [ "${BREAKDOWN:-0}" = 1 ]; then
        "$breakdown" "$pid" --one-line "$step"
    fi
}

# Where the anonymous memory lies: single mappings of 16 MB and more (blocks the C library mapped on their
# own, such as a tall capture's pixels), the main heap, and the rest (worker threads' arenas and stacks,
# smaller blocks), in MB; and the thread count.
anonymous_breakdown() {
    awk '
        /^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "" }
        /^Rss:/ {
            if (name == "[heap]") heap += $2
            else if (name == "") { if ($2 >= 16384) { large += $2; n++; sizes = sizes sprintf(" %.0f", $2 / 1024) } else rest += $2 }
        }
        END { printf "anonymous: %d large blocks %.1f MB (%s ), main heap %.1f MB, the rest %.1f MB", n, large / 1024, sizes, heap / 1024, rest / 1024 }' \
        "/proc/$1/smaps"
    echo "; $(ls "/proc/$1/task" | wc -l) threads"
}

# A press, moves and a release, each its own event, as a hand drags. The pointer reaches the start in small
# steps: one that jumps there in a single move and presses reads as a touchscreen's press, and the overlay
# then keeps the selection to adjust (with its action bar) instead of taking it on the release.
drag() {
    xdotool mousemove "$(($1 + 40))" "$(($2 + 40))"; sleep 0.4
    for step in 3 2 1 0; do
        xdotool mousemove "$(($1 + step * 10))" "$(($2 + step * 10))"; sleep 0.03
    done
    xdotool mousedown 1; sleep 0.1
    xdotool mousemove "$(( ($1 + $3) / 2 ))" "$(( ($2 + $4) / 2 ))"; sleep 0.1
    xdotool mousemove "$3" "$4"; sleep 0.1
    xdotool mouseup 1
}

# The id of the first shown window named $1, within 10 s.
wait_for_window() {
    local found
    for _ in $(seq 1 100); do
        found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    echo "no window named $1" >&2
    return 1
}

wait_for_no_window() {
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "a window named $1 stayed" >&2
}

count_files() { find "$1" -name '*.png' 2>/dev/null | wc -l; }

wait_for_files() {
    local folder=$1 count=$2 tenths=${3:-200}
    for _ in $(seq 1 "$tenths"); do
        [ "$(count_files "$folder")" -ge "$count" ] && return 0
        sleep 0.1
    done
    echo "only $(count_files "$folder") of $count files in $folder" >&2
}

# One scrolling capture of a fresh full-width page below the tray: the region dragged over it, auto-scroll
# (on in the settings) turning the wheel from the release on until the height limit ends the capture, which saves
# the next file. No Return: it would finish the capture at once.
scrolling_capture() {
    local binary=$1 folder=$2 count=$3 page width height
    read -r width height < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
    "${SCROLL_PAGE:-$(dirname "$binary")/../bench/quillo_scroll_page}" 0 40 "$width" "$((height - 40))" &
    page=$!
    wait_for_window "Scroll page" >/dev/null || true
    sleep 0.5
    "$binary" --capture scrolling 2>/dev/null || true
    sleep 1.5
    drag 0 50 "$((width - 1))" "$((height - 10))"
    wait_for_files "$folder" "$count" 1800
    kill "$page" 2>/dev/null || true
    wait "$page" 2>/dev/null || true
}

measure() {
    local binary=$1 root
    root=$(mktemp -d)
    mkdir -p "$root"/{home,config/Quillo,data,cache,run}
    chmod 700 "$root/run"
    cat >"$root/config/Quillo/settings.json" <<JSON
{"onboardingDone": true, "login": false, "exportLoc": "$root/home/Export", "bgAuto": "None",
 "shortcut_captureText": "Ctrl+Shift+8", "scrollAuto": true}
JSON
    (
        export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache
        export XDG_RUNTIME_DIR=$root/run QT_QPA_PLATFORM=xcb
        trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
            --transparent false >/dev/null 2>&1 &
        local tray=$! pid
        sleep 1
        "$binary" 2>"$root/agent.log" &
        pid=$!
        echo "== $binary"
        printf '%-28s %8s %8s %8s %8s %8s %8s\n' step rss_MB anon_MB file_MB shmem_MB grabs_MB stores_MB
        sleep 1
        if ! kill -0 "$pid" 2>/dev/null; then wait "$pid" || echo "agent ended: $?" >&2; cat "$root/agent.log" >&2; exit 1; fi
        report "$pid" "start + 1 s"
        sleep 9; report "$pid" "start + 10 s"
        for i in $(seq 1 "$captures"); do
            xdotool key ctrl+shift+3
            wait_for_files "$root/home/Export" "$i"
        done
        report "$pid" "$captures fullscreen captures"
        # The cards save and close themselves after 5 s.
        sleep 8; report "$pid" "their cards closed"
        xdotool key ctrl+shift+4; sleep 1.5
        drag 200 200 800 600; sleep 0.3; xdotool key Return
        wait_for_files "$root/home/Export" "$((captures + 1))"
        sleep 1; report "$pid" "an area capture"
        xdotool key ctrl+shift+8; sleep 1.5
        drag 100 100 900 500; sleep 0.3; xdotool key Return
        sleep 4; report "$pid" "Capture Text"
        "$binary" "$root/home/Export/$(ls "$root/home/Export" | head -1)" 2>/dev/null || true
        sleep 4; report "$pid" "an editor opened"
        xdotool key ctrl+w; sleep 2
        report "$pid" "and closed"
        # Pins of the last capture, each closed with Escape once it is shown.
        for _ in $(seq 1 "$pins"); do
            "$binary" --pin-last 2>/dev/null || true
            window=$(wait_for_window "Pinned Screenshot") || break
            xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
            xdotool key --window "$window" Escape
            wait_for_no_window "Pinned Screenshot"
        done
        sleep 1; report "$pid" "$pins pins opened and closed"
        local saved
        saved=$(count_files "$root/home/Export")
        for i in $(seq 1 "$scrolls"); do
            scrolling_capture "$binary" "$root/home/Export" "$((saved + i))"
        done
        report "$pid" "$scrolls scrolling captures"
        sleep 8; report "$pid" "their cards closed"
        sleep "$idle"; report "$pid" "$idle s idle"
        anonymous_breakdown "$pid"
        if [ "${BREAKDOWN:-0}" = 1 ]; then
            "$breakdown" "$pid" --libraries "${LIBRARIES:-15}" $([ "${ARENAS:-0}" = 1 ] && echo --arenas)
        fi
        kill "$pid" "$tray" 2>/dev/null || true
        wait 2>/dev/null || true
    )
    rm -rf "$root"
}

for binary in "$@"; do
    measure "$binary"
done
