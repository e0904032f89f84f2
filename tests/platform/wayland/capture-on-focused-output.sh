#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# As a user of sway with two outputs (run inside scripts/wl-session.sh --outputs 2): `quillo --capture
# fullscreen` saves the output the user is on, the one sway has focused, whichever of the two it is.
#   capture-on-focused-output.sh BIN_DIR
set -euo pipefail
[ -n "${WL_TRACE:-}" ] && set -x
bin=$1
QUILLO_SETTINGS='{"bgAuto": "None", "onboardingDone": true, "afterQA": false}'
source "$(dirname "$0")/user-home.sh"
folder="$home/Pictures/Screenshots"
size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }

"$bin/quillo" >"$home/quillo.log" 2>&1 &
pids+=($!)
wait_for 30 grep -q "platform backend wayland" "$home/quillo.log" || fail "Quillo did not start"

n=0
# output to focus, then the size of its still
for case in HEADLESS-2:1280x720 HEADLESS-1:1920x1080; do
    output=${case%%:*}
    expected=${case#*:}
    swaymsg focus output "$output" >/dev/null
    n=$((n + 1))
    wait_for 20 "$bin/quillo" --capture fullscreen || fail "the command was not taken"
    wait_for 30 saved_at_least "$n" "$folder" png || fail "capture $n was not saved"
    newest=$(ls "$folder"/*.png | grep -vxF -e "${before:-}" | head -1)
    before=$(ls "$folder"/*.png)
    got=$(size "$newest")
    [ "$got" = "$expected" ] || fail "with $output focused the capture is $got, not $expected"
    echo "focused $output: saved $got"
done
