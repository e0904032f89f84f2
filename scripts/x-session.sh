#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a private X session and tears the session down afterwards.
#   x-session.sh xvfb  CMD...   Xvfb (one 1920x1080 screen, XVFB_SIZE=WxH for another) with openbox
#   x-session.sh dual  CMD...   Xorg with the dummy driver split into two monitors (L primary, R right of it)
#                               with openbox; Xvfb cannot do this because it ignores xrandr --setmonitor.
set -euo pipefail
kind=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()

cleanup() {
    for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

free_display() {
    local n
    for n in $(seq 90 199); do
        if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then echo "$n"; return; fi
    done
    echo "no free X display number" >&2; exit 1
}

wait_for_server() {
    for _ in $(seq 1 100); do
        if xdpyinfo -display ":$1" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    echo "X server :$1 did not start" >&2
    cat "$work"/*.log >&2 2>/dev/null || true
    exit 1
}

# Sessions started at the same moment would pick the same number: choose and start one at a time, until the
# server holds its own lock file.
exec 9>"${TMPDIR:-/tmp}/quillo-x-session.lock"
flock 9
n=$(free_display)
case "$kind" in
    xvfb)
        Xvfb ":$n" -screen 0 "${XVFB_SIZE:-1920x1080}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
        pids+=($!)
        wait_for_server "$n"
        ;;
    dual)
        Xorg ":$n" -config "$here/xorg-dummy.conf" -noreset -nolisten tcp -logfile "$work/xorg.log" \
            vt1 -novtswitch -sharevts >"$work/xorg-out.log" 2>&1 &
        pids+=($!)
        wait_for_server "$n"
        DISPLAY=":$n" xrandr --setmonitor L 1920/508x1080/286+0+0 DUMMY0
        DISPLAY=":$n" xrandr --setmonitor R 1280/338x720/190+1920+0 none
        ;;
    *)
        echo "usage: x-session.sh xvfb|dual CMD..." >&2; exit 2 ;;
esac
flock -u 9
exec 9>&-

export DISPLAY=":$n"
export QT_QPA_PLATFORM=xcb
# Our windows are drawn in the fonts the tests were written against, whatever else is installed; a test of
# another program's window gives that program the machine's fonts itself.
export FONTCONFIG_FILE="$here/../tests/support/test-fonts.conf"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
    sleep 0.1
done

set +e
"$@"
status=$?
set -e
exit $status
