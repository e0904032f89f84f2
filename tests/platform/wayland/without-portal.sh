#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# As a user of a Wayland desktop without portals (run inside scripts/wl-session.sh), whose Qt runs on XWayland
# (xcb) or on Wayland itself: Quillo starts on a bus without services, beside a tray host; the first row of
# its menu says why nothing can be captured, the capture rows are greyed; `quillo --capture fullscreen` and
# `--capture area` are answered with the reason and a failing status, and nothing is saved. On XWayland no X
# key grabs are tried.
#   without-portal.sh BIN_DIR BUS_CONFIG xcb|wayland
set -euo pipefail
[ -n "${WL_TRACE:-}" ] && set -x
bin=$1
bus_config=$2
qt=$3
case "$qt" in xcb) backend=x11 ;; wayland) backend=wayland ;; *) echo "Qt platform xcb or wayland" >&2; exit 2 ;; esac
QUILLO_SETTINGS='{"bgAuto": "None", "onboardingDone": true}'
source "$(dirname "$0")/user-home.sh"

# The tray host on the same bare bus, up before Quillo looks for one.
dbus-run-session --config-file="$bus_config" -- sh -c '
    echo "$DBUS_SESSION_BUS_ADDRESS" >"$1/bus"
    "$2/quillo-tray-host-double" serve >"$1/items" &
    echo $! >"$1/tray.pid"
    for _ in $(seq 1 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher 2>/dev/null |
            grep -q "boolean true" && break
        sleep 0.1
    done
    exec env QT_QPA_PLATFORM="$3" "$2/quillo"' sh "$home" "$bin" "$qt" >"$home/quillo.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$home/tray.pid" || fail "the tray host did not start"
pids+=("$(cat "$home/tray.pid")")
wait_for 30 grep -q "platform backend $backend" "$home/quillo.log" || fail "not on the $backend backend"

# The menu says why before anything is tried.
wait_for 30 test -s "$home/items" || fail "the status item never registered with the tray"
item=$(head -n 1 "$home/items")
menu() { DBUS_SESSION_BUS_ADDRESS=$(cat "$home/bus") "$bin/quillo-tray-host-double" list "$item" >"$home/menu"; }
wait_for 20 menu || fail "the menu could not be read"
first=$(head -n 1 "$home/menu")
echo "the menu's first row: $first"
case "$first" in
    *"can't see the screen"*"no screenshot portal"*) ;;
    *) fail "the menu's first row does not say why: $(cat "$home/menu")" ;;
esac
grep -qxF "Capture Fullscreen (disabled)" "$home/menu" || fail "the capture rows are not greyed: $(cat "$home/menu")"

folder="$home/Pictures/Screenshots"
# A command that arrives while the instance is still starting finds nothing to run it yet: asked again.
answered() {
    status=0
    "$bin/quillo" --capture "$1" 2>"$home/answer" || status=$?
    grep -q "can't see the screen" "$home/answer"
}
for word in fullscreen area; do
    wait_for 30 answered "$word" || fail "--capture $word did not say why (status $status): $(cat "$home/answer")"
    cat "$home/answer"
    [ "$status" = 1 ] || fail "--capture $word ended with status $status, not 1"
done
if ls "$folder"/*.png >/dev/null 2>&1; then fail "a screenshot was saved: $(ls "$folder")"; fi
if grep -q "another program holds" "$home/quillo.log"; then fail "X key grabs were tried under XWayland"; fi
echo "refused with the reason, nothing saved, no X grabs"
