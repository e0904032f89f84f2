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
QUILLO_SETTINGS='{"bgAuto": "None", "onboardingDone": true}'
source "$(dirname "$0")/user-home.sh"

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
