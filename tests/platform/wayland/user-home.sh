# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the session scripts: a fresh home with the settings given in QUILLO_SETTINGS (JSON), the
# processes started listed in pids and stopped at exit, wait_for SECONDS COMMAND..., fail MESSAGE, which
# prints Quillo's log, saved_at_least N FOLDER EXTENSION and pixel_data PNG. Needs WL_SESSION_DIR
# (scripts/wl-session.sh).
home=$(mktemp -d -p "$WL_SESSION_DIR")
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
mkdir -p "$XDG_CONFIG_HOME/Quillo"
echo "$QUILLO_SETTINGS" >"$XDG_CONFIG_HOME/Quillo/settings.json"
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
# At least N files of the extension in the folder are complete: a name is taken by an empty file first and
# the content arrives whole by a rename over it, so a file with content is complete.
saved_at_least() { # N FOLDER EXTENSION
    local file complete=0
    for file in "$2"/*."$3"; do
        if [ -s "$file" ]; then complete=$((complete + 1)); fi
    done
    [ "$complete" -ge "$1" ]
}
# The pixel data of a PNG (its IDAT chunks joined): the same for one program's file of the same screen.
pixel_data() {
    python3 -c '
import struct, sys, hashlib
data, at, idat = open(sys.argv[1], "rb").read(), 8, b""
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IDAT": idat += data[at + 8:at + 8 + length]
    at += 12 + length
print(hashlib.sha256(idat).hexdigest())' "$1"
}
