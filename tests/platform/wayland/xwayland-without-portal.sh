#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# As a user of a Wayland desktop without portals whose Qt runs on XWayland (run inside scripts/wl-session.sh):
# Quillo starts on its X11 backend on a bus without services, takes no X key grabs, and answers
# `quillo --capture fullscreen` and `--capture area` with the reason and a failing status, saving nothing.
#   xwayland-without-portal.sh BIN_DIR BUS_CONFIG
set -euo pipefail
[ -n "${WL_TRACE:-}" ] && set -x
bin=$1
bus_config=$2
home=$(mktemp -d -p "$WL_SESSION_DIR")
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
mkdir -p "$XDG_CONFIG_HOME/Quillo"
echo '{"bgAuto": "None", "onboardingDone": true}' >"$XDG_CONFIG_HOME/Quillo/settings.json"
pids=()
stop() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop EXIT
wait_for() { # seconds, then a command that must succeed
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then return 1; fi
        sleep 0.1
    done
}
fail() { echo "$1" >&2; cat "$home/quillo.log" >&2; exit 1; }

dbus-run-session --config-file="$bus_config" -- env QT_QPA_PLATFORM=xcb "$bin/quillo" >"$home/quillo.log" 2>&1 &
pids+=($!)
wait_for 30 grep -q "platform backend x11" "$home/quillo.log" || fail "not on the X11 backend under XWayland"

folder="$home/Pictures/Screenshots"
# A command that arrives while the instance is still starting finds nothing to run it yet: asked again.
answered() {
    status=0
    "$bin/quillo" --capture "$1" 2>"$home/answer" || status=$?
    grep -q "can't see the screen" "$home/answer"
}
for word in fullscreen area; do
    wait_for 30 answered "$word" || fail "--capture $word did not say why: $(cat "$home/answer")"
    cat "$home/answer"
    [ "$status" = 1 ] || fail "--capture $word ended with status $status, not 1"
done
if ls "$folder"/*.png >/dev/null 2>&1; then fail "a screenshot was saved: $(ls "$folder")"; fi
if grep -q "another program holds" "$home/quillo.log"; then fail "X key grabs were tried under XWayland"; fi
echo "refused with the reason, nothing saved, no X grabs"
