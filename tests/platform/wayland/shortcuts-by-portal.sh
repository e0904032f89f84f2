#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# As a user of a desktop that binds keys for its programs through the GlobalShortcuts portal (run inside
# scripts/wl-session.sh --shortcuts-double): Quillo asks the desktop, in one binding, for every shortcut
# whose action this session can carry out (thirteen: no window or scrolling capture under Wayland) with
# its title and our default keys; a press of "captureFullscreen" saves one PNG, however often the desktop
# repeats that press; the status menu shows the desktop's text of each trigger, and follows the desktop
# when the user changes a key there; a menu opened and never reported closed leaves the keys working.
#   shortcuts-by-portal.sh BIN_DIR
set -euo pipefail
[ -n "${WL_TRACE:-}" ] && set -x
bin=$1
bindings="$WL_SESSION_DIR/shortcuts-double.log"
QUILLO_SETTINGS='{"bgAuto": "None"}'
source "$(dirname "$0")/user-home.sh"
fail() { echo "$1" >&2;  echo "--- quillo.log" >&2; cat "$home/quillo.log" >&2; echo "--- bindings" >&2; cat "$bindings" >&2; exit 1; }
desktop() { # METHOD ARGS...: what the user does at the desktop's keyboard and settings
    dbus-send --session --print-reply --dest=org.freedesktop.impl.portal.desktop.quillotest /control \
        "org.quillo.test.ShortcutsPortalDouble.$@" | grep -q "boolean true"
}
folder="$home/Pictures/Screenshots"
count() { ls "$folder"/*.png 2>/dev/null | wc -l; }
saved() { # the n-th screenshot, waited for
    wait_for 30 saved_at_least "$1" "$folder" png || fail "screenshot $1 was not saved"
    echo "saved screenshot $1"
}

"$bin/quillo-tray-host-double" serve >"$home/items" &
pids+=($!)
wait_for 10 sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q "boolean true"'
# Ask Claude is served only where the build knows the maker's server: a loopback address stands in for it (the
# binding is all this test looks at; nothing is asked of it).
QUILLO_API_BASE=http://127.0.0.1:9 "$bin/quillo" >"$home/quillo.log" 2>&1 &
pids+=($!)
wait_for 30 grep -q "platform backend wayland" "$home/quillo.log" || fail "not on the Wayland backend"
# Started: its status item is in the tray.
wait_for 30 test -s "$home/items" || fail "the status item never registered with the tray"
item=$(head -n 1 "$home/items")

# One binding of every name the session serves, each with its catalogue title and our key as the preferred
# trigger. Names join as their services come up, each time as a new binding of the whole set.
last_bind() { sed -n 's/^bind \([0-9]*\) .*/\1/p' "$bindings" | tail -n 1; }
all_bound() { n=$(last_bind); [ -n "$n" ] && [ "$(grep -c "^bind $n " "$bindings")" = 13 ]; }
wait_for 30 all_bound || fail "the desktop was not asked to bind the thirteen names this session serves"
expect_bound() { # ID TITLE TRIGGER
    grep -qxF "bind $n $1"$'\t'"$2"$'\t'"$3" "$bindings" || fail "$1 was not bound as \"$2\" at \"$3\""
}
expect_bound allInOne "All-In-One" "CTRL+SHIFT+5"
expect_bound captureArea "Capture Area" "CTRL+SHIFT+4"
expect_bound captureFullscreen "Capture Fullscreen" "CTRL+SHIFT+3"
expect_bound captureText "Capture Text (OCR)" ""
expect_bound recordGIF "Record GIF / Stop" ""
expect_bound pinLast "Pin last capture" ""
for absent in captureWindow scrollingCapture; do
    grep -q "^bind $n $absent"$'\t' "$bindings" && fail "$absent was offered, yet this session cannot do it"
done
grep -q "quillo --capture" "$home/quillo.log" && fail "keys bound by the desktop, yet the log speaks of commands"

# A press the desktop repeats is one capture; released and pressed again, a second.
wait_for 20 desktop Press string:captureFullscreen uint64:100 || fail "the desktop has no session to press in"
desktop Press string:captureFullscreen uint64:100
saved 1
desktop Release string:captureFullscreen uint64:150
desktop Press string:captureFullscreen uint64:200
saved 2
# Time for a stray third capture to land, had the repeated press counted.
sleep 3
[ "$(count)" = 2 ] || fail "expected 2 screenshots, found $(count)"

# The status menu shows the desktop's text of each trigger beside the item, and follows a key changed in the
# desktop's settings.
menu_shows() { "$bin/quillo-tray-host-double" list "$item" >"$home/menu" && grep -qxF "$1" "$home/menu"; }
wait_for 20 menu_shows "Capture Area"$'\t'"CTRL+SHIFT+4" || fail "the menu does not show the desktop's trigger: $(cat "$home/menu")"
desktop Retrigger string:captureArea "string:Alt+A (desktop)"
wait_for 20 menu_shows "Capture Area"$'\t'"Alt+A (desktop)" || fail "the menu did not follow the desktop's change: $(cat "$home/menu")"
echo "the menu shows: $(grep -F "Capture Area" "$home/menu" | tr '\t' '|')"

# The menu closed again: presses count again.
desktop Release string:captureFullscreen uint64:250
desktop Press string:captureFullscreen uint64:300
saved 3

# Opened and left without a choice (Escape), never reported closed, as some trays do: a key pressed a
# second later works.
"$bin/quillo-tray-host-double" open "$item" >/dev/null || fail "the menu could not be opened"
desktop Release string:captureFullscreen uint64:350
sleep 1
desktop Press string:captureFullscreen uint64:400
saved 4
