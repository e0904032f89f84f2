#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a private Wayland session (headless sway with Xwayland) and tears it down afterwards.
#   wl-session.sh [--outputs 2] [--scale2] [--xdpw-preload LIB] [--shortcuts-double BIN] CMD...
#     --outputs 2   a second output (1280x720 points) right of the first (1920x1080)
#     --scale2      the second output at scale 2 (2560x1440 pixels); implies --outputs 2
#     --xdpw-preload LIB   preloads LIB into the wlr portal (the tests' shim that lets it stream from
#                   sway's software renderer; without it every screencast Start fails)
#     --shortcuts-double BIN   BIN (tests/support's quillo-shortcuts-portal-double) serves the desktop's
#                   side of the GlobalShortcuts portal behind xdg-desktop-portal, as on a desktop that binds
#                   keys for its programs; its bindings are written to $WL_SESSION_DIR/shortcuts-double.log
# The wlr portal shares the first output without a chooser.
# The command gets WAYLAND_DISPLAY (absolute), its own XDG_RUNTIME_DIR, SWAYSOCK, DISPLAY (Xwayland),
# XDG_CURRENT_DESKTOP=sway, a private D-Bus session bus with PipeWire, WirePlumber and the desktop portals
# (those of the system plus the tests' doubles in XDG_DESKTOP_PORTAL_DIR), and WL_SESSION_DIR, a private
# folder that lives as long as the session; Qt programs run on its Wayland platform (QT_QPA_PLATFORM).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Inside the bus: start the session's services, run the command, stop the services by their ids.
if [ "${WL_SESSION_STAGE:-}" = "bus" ]; then
    unset WL_SESSION_STAGE
    pids=()
    stop() {
        for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
        for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    }
    trap stop EXIT INT TERM
    pipewire >"$WL_SESSION_DIR/pipewire.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
    wireplumber >"$WL_SESSION_DIR/wireplumber.log" 2>&1 &
    pids+=($!)
    printf '[screencast]\nchooser_type=none\n' >"$WL_SESSION_DIR/xdpw.conf"
    if [ -n "${WL_SESSION_XDPW_PRELOAD:-}" ]; then
        LD_PRELOAD="$WL_SESSION_XDPW_PRELOAD" /usr/libexec/xdg-desktop-portal-wlr -l INFO -c "$WL_SESSION_DIR/xdpw.conf" \
            >"$WL_SESSION_DIR/portal-wlr.log" 2>&1 &
    else
        /usr/libexec/xdg-desktop-portal-wlr -l INFO -c "$WL_SESSION_DIR/xdpw.conf" >"$WL_SESSION_DIR/portal-wlr.log" 2>&1 &
    fi
    pids+=($!)
    unset WL_SESSION_XDPW_PRELOAD
    # Served before the portal starts, so that the portal finds it there.
    if [ -n "${WL_SESSION_SHORTCUTS_DOUBLE:-}" ]; then
        "$WL_SESSION_SHORTCUTS_DOUBLE" org.freedesktop.impl.portal.desktop.quillotest \
            >"$WL_SESSION_DIR/shortcuts-double.log" 2>&1 &
        pids+=($!)
        for _ in $(seq 1 100); do
            if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.NameHasOwner string:org.freedesktop.impl.portal.desktop.quillotest 2>/dev/null |
                grep -q 'boolean true'; then break; fi
            sleep 0.1
        done
    fi
    unset WL_SESSION_SHORTCUTS_DOUBLE
    /usr/libexec/xdg-desktop-portal >"$WL_SESSION_DIR/portal.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null |
            grep -q 'boolean true'; then break; fi
        sleep 0.1
    done
    set +e
    "$@"
    status=$?
    set -e
    exit $status
fi

outputs=1
scale2=0
xdpw_preload=
shortcuts_double=
while [ $# -gt 0 ]; do
    case "$1" in
        --outputs) outputs=$2; shift 2 ;;
        --scale2) scale2=1; outputs=2; shift ;;
        --xdpw-preload) xdpw_preload=$(realpath "$2"); shift 2 ;;
        --shortcuts-double) shortcuts_double=$(realpath "$2"); shift 2 ;;
        --) shift; break ;;
        -*) echo "usage: wl-session.sh [--outputs 2] [--scale2] [--xdpw-preload LIB] [--shortcuts-double BIN] CMD..." >&2; exit 2 ;;
        *) break ;;
    esac
done
if [ $# -eq 0 ]; then echo "usage: wl-session.sh [--outputs 2] [--scale2] [--xdpw-preload LIB] [--shortcuts-double BIN] CMD..." >&2; exit 2; fi

work=$(mktemp -d)
chmod 700 "$work"
mkdir -m 700 "$work/sway-run" "$work/run" "$work/home" "$work/portals"
sway_pid=
cleanup() {
    if [ -n "$sway_pid" ]; then
        kill "$sway_pid" 2>/dev/null || true
        wait "$sway_pid" 2>/dev/null || true
    fi
    # A daemon the bus started may still be writing its last file: the removal is tried again, and never
    # decides the test's outcome.
    rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work" || true; }
}
trap cleanup EXIT INT TERM

# Floating windows without borders, so a window's rectangle in sway's IPC is exactly what it draws.
{
    echo "xwayland force"
    echo "default_border none"
    echo "default_floating_border none"
    echo "focus_follows_mouse no"
    echo 'for_window [app_id=".*"] floating enable'
    echo 'for_window [class=".*"] floating enable'
    echo "output HEADLESS-1 mode 1920x1080 position 0 0 scale 1"
    if [ "$outputs" -ge 2 ]; then
        if [ "$scale2" = 1 ]; then
            echo "output HEADLESS-2 mode 2560x1440 position 1920 0 scale 2"
        else
            echo "output HEADLESS-2 mode 1280x720 position 1920 0 scale 1"
        fi
    fi
    echo "exec sh -c 'echo \"\$DISPLAY\" > $work/display'"
} >"$work/sway.conf"

# sway refuses uid 0: it runs as uid 1000 of a user namespace (its files stay ours outside), from a bare
# environment with the headless backend and the software renderer.
unshare --user --map-user=1000 --map-group=1000 \
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/sway-run" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS="$outputs" \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!

for _ in $(seq 1 100); do
    if [ -s "$work/display" ] && compgen -G "$work/sway-run/sway-ipc.*.sock" >/dev/null &&
        [ -S "$work/sway-run/wayland-1" ]; then break; fi
    if ! kill -0 "$sway_pid" 2>/dev/null; then break; fi
    sleep 0.1
done
socks=("$work"/sway-run/sway-ipc.*.sock)
if [ ! -s "$work/display" ] || [ ! -S "${socks[0]}" ]; then
    echo "sway did not start" >&2
    cat "$work/sway.log" >&2
    exit 1
fi
display=$(cat "$work/display")
for _ in $(seq 1 100); do
    if xdpyinfo -display "$display" >/dev/null 2>&1; then break; fi
    sleep 0.1
done

# The system's portals, the wlr one for sway and the GTK one for the Access dialog that Screenshot needs
# beside it, then the tests' doubles.
for p in wlr gtk; do
    if [ -f "/usr/share/xdg-desktop-portal/portals/$p.portal" ]; then cp "/usr/share/xdg-desktop-portal/portals/$p.portal" "$work/portals/"; fi
done
if [ -f "$work/portals/gtk.portal" ]; then sed -i -e 's/^UseIn=.*/&;sway/' "$work/portals/gtk.portal"; fi
if [ -n "$shortcuts_double" ]; then
    printf '[portal]\nDBusName=org.freedesktop.impl.portal.desktop.quillotest\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts;\nUseIn=sway\n' \
        >"$work/portals/quillotest.portal"
fi
if [ -d "$here/../tests/support/portals" ]; then
    cp "$here"/../tests/support/portals/*.portal "$work/portals/" 2>/dev/null || true
fi

export WAYLAND_DISPLAY="$work/sway-run/wayland-1"
export XDG_RUNTIME_DIR="$work/run"
export SWAYSOCK="${socks[0]}"
export DISPLAY="$display"
export XDG_CURRENT_DESKTOP=sway
export XDG_SESSION_TYPE=wayland
export XDG_DESKTOP_PORTAL_DIR="$work/portals"
export WL_SESSION_DIR="$work"
export QT_QPA_PLATFORM=wayland
# Our windows are drawn in the fonts the tests were written against, whatever else is installed.
export FONTCONFIG_FILE="$here/../tests/support/test-fonts.conf"
export WL_SESSION_XDPW_PRELOAD="$xdpw_preload"
export WL_SESSION_SHORTCUTS_DOUBLE="$shortcuts_double"
set +e
WL_SESSION_STAGE=bus dbus-run-session -- "$0" "$@"
status=$?
set -e
exit $status
