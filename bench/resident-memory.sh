#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory of the real agent as a user works with it, with the settings a user has (Quick Access,
# the automatic background). Run it inside the tests' X session:
#   scripts/x-session.sh xvfb bench/resident-memory.sh build/bin/quillo [OTHER_BINARY...]
# Each binary is started in a private home with fresh settings (onboarding done, the tray host trayer), driven
# by xdotool, and read from /proc/PID/status and /proc/PID/smaps after each step; after the last, where its
# anonymous memory lies. Several binaries (a build of main and this one) are measured one after the other in
# the same session. The steps: CAPTURES (10) fullscreen captures in a row, their cards closed by their own
# timer, ORDINARY_IDLE_SECONDS (60) idle; then SCROLLS (2) scrolling captures of a full-width page to the
# 32000-pixel height limit (1920x32000 at 1920x1080), each through a fresh quillo_scroll_page (SCROLL_PAGE:
# next to the binary's build, bench/), their cards closed, and IDLE_SECONDS (300) idle. Each capture step's
# peak is the process's highest resident memory during it (the peak is reset before it); a tall capture's
# is also given as a multiple of the composed picture's 32-bit pixels. The table at the end: idle, peak and
# settled for the ordinary and the tall captures. SETTINGS adds settings (JSON members, e.g. '"bgAuto":
# "None"'); EXTRAS=1 adds an area capture, Capture Text, an editor and PINS (20) pins before the tall captures.
# BREAKDOWN=1 adds a line by component after each step and, after the last, the whole breakdown with the
# largest libraries (LIBRARIES, 15, of them); ARENAS=1 adds malloc's own account of its arenas there (through gdb).
set -euo pipefail
breakdown=$(dirname "$0")/resident-breakdown.py
captures=${CAPTURES:-10}
idle=${IDLE_SECONDS:-300}
ordinary_idle=${ORDINARY_IDLE_SECONDS:-60}
pins=${PINS:-20}
scrolls=${SCROLLS:-2}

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

# The process's resident memory now and its highest since the last reset_peak, in MB.
resident_mb() { mb "$(awk '/^VmRSS/ { print $2 }' "/proc/$1/status")"; }
peak_mb() { mb "$(awk '/^VmHWM/ { print $2 }' "/proc/$1/status")"; }
reset_peak() { echo 5 >"/proc/$1/clear_refs"; }

# The 32-bit pixels of the PNG's picture, in MB, from its header.
picture_mb() {
    python3 -c 'import struct, sys; w, h = struct.unpack(">II", open(sys.argv[1], "rb").read(24)[16:24]); print(f"{w * h * 4 / 1048576:.1f} {w}x{h}")' "$1"
}

newest_file() { ls -t "$1"/*.png | head -1; }

measure() {
    local binary=$1 root
    root=$(mktemp -d)
    mkdir -p "$root"/{home,config/Quillo,data,cache,run}
    chmod 700 "$root/run"
    cat >"$root/config/Quillo/settings.json" <<JSON
{"onboardingDone": true, "login": false, "exportLoc": "$root/home/Export",
 "shortcut_captureText": "Ctrl+Shift+8", "scrollAuto": true${SETTINGS:+, $SETTINGS}}
JSON
    (
        export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache
        export XDG_RUNTIME_DIR=$root/run QT_QPA_PLATFORM=xcb
        trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
            --transparent false >/dev/null 2>&1 &
        local tray=$! pid idle_rss ordinary_peak ordinary_settled tall_peak=0 tall_picture=0 tall_settled
        sleep 1
        "$binary" 2>"$root/agent.log" &
        pid=$!
        echo "== $binary"
        printf '%-28s %8s %8s %8s %8s %8s %8s\n' step rss_MB anon_MB file_MB shmem_MB grabs_MB stores_MB
        sleep 1
        if ! kill -0 "$pid" 2>/dev/null; then wait "$pid" || echo "agent ended: $?" >&2; cat "$root/agent.log" >&2; exit 1; fi
        report "$pid" "start + 1 s"
        sleep 9; report "$pid" "start + 10 s"
        idle_rss=$(resident_mb "$pid")
        reset_peak "$pid"
        for i in $(seq 1 "$captures"); do
            xdotool key ctrl+shift+3
            wait_for_files "$root/home/Export" "$i"
            sleep 0.5
        done
        ordinary_peak=$(peak_mb "$pid")
        report "$pid" "$captures fullscreen captures"
        # The cards save and close themselves after 5 s.
        sleep 8; report "$pid" "their cards closed"
        sleep "$ordinary_idle"; report "$pid" "$ordinary_idle s idle"
        ordinary_settled=$(resident_mb "$pid")
        if [ "${EXTRAS:-0}" = 1 ]; then
            local saved
            saved=$(count_files "$root/home/Export")
            xdotool key ctrl+shift+4; sleep 1.5
            drag 200 200 800 600; sleep 0.3; xdotool key Return
            wait_for_files "$root/home/Export" "$((saved + 1))"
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
        fi
        local saved picture peak
        saved=$(count_files "$root/home/Export")
        for i in $(seq 1 "$scrolls"); do
            reset_peak "$pid"
            scrolling_capture "$binary" "$root/home/Export" "$((saved + i))"
            peak=$(peak_mb "$pid")
            read -r picture size < <(picture_mb "$(newest_file "$root/home/Export")")
            echo "tall capture $i: $size, its pixels $picture MB, peak $peak MB ($(awk -v p="$peak" -v i="$idle_rss" -v c="$picture" 'BEGIN { printf "%.2f", (p - i) / c }')x the picture over idle)"
            if awk -v p="$peak" -v t="$tall_peak" 'BEGIN { exit !(p > t) }'; then tall_peak=$peak; tall_picture=$picture; fi
        done
        report "$pid" "$scrolls scrolling captures"
        sleep 8; report "$pid" "their cards closed"
        sleep "$idle"; report "$pid" "$idle s idle"
        tall_settled=$(resident_mb "$pid")
        anonymous_breakdown "$pid"
        if [ "${BREAKDOWN:-0}" = 1 ]; then
            "$breakdown" "$pid" --libraries "${LIBRARIES:-15}" $([ "${ARENAS:-0}" = 1 ] && echo --arenas)
        fi
        echo
        printf '%-36s %8s %8s %8s %10s\n' captures idle_MB peak_MB settled_MB "over idle"
        printf '%-36s %8s %8s %8s %10s\n' "$captures fullscreen (+${ordinary_idle} s)" "$idle_rss" "$ordinary_peak" \
            "$ordinary_settled" "$(awk -v s="$ordinary_settled" -v i="$idle_rss" 'BEGIN { printf "%+.1f", s - i }')"
        printf '%-36s %8s %8s %8s %10s\n' "$scrolls tall, the above before (+${idle} s)" "$idle_rss" "$tall_peak" \
            "$tall_settled" "$(awk -v s="$tall_settled" -v i="$idle_rss" 'BEGIN { printf "%+.1f", s - i }')"
        echo "tall peak: $(awk -v p="$tall_peak" -v c="$tall_picture" 'BEGIN { printf "%.2f", p / c }')x the composed picture ($tall_picture MB) for the whole process"
        kill "$pid" "$tray" 2>/dev/null || true
        wait 2>/dev/null || true
    )
    rm -rf "$root"
}

for binary in "$@"; do
    measure "$binary"
done
