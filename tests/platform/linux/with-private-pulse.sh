#!/bin/sh
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command against a private PulseAudio server whose default output is a null sink (its monitor is
# the default input too), in a temporary runtime folder; the server is stopped afterwards.
set -u
dir=$(mktemp -d)
export XDG_RUNTIME_DIR="$dir" HOME="$dir" PULSE_RUNTIME_PATH="$dir/pulse"
unset PULSE_SERVER
pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=file:"$dir/pulse.log" \
    -L "module-null-sink sink_name=quillo_null" -L "module-native-protocol-unix" &
server=$!
ready=0
for _ in $(seq 100); do
    if pactl info >/dev/null 2>&1; then ready=1; break; fi
    sleep 0.1
done
if [ "$ready" != 1 ]; then
    echo "the private pulseaudio did not start" >&2
    cat "$dir/pulse.log" >&2
    kill "$server" 2>/dev/null
    rm -rf "$dir"
    exit 1
fi
pactl set-default-sink quillo_null
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
