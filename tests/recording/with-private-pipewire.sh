#!/bin/sh
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command against a private PipeWire with its PulseAudio server, WirePlumber, and a virtual
# microphone as the default input, on a private session bus and runtime folder; all are stopped afterwards.
#   --tone               the microphone hears a steady 440 Hz tone instead of silence
#   --fragment FRAMES/RATE
#                        the pulse server hands recorded sound over in blocks of at least that length, as a
#                        busy desktop's does: what was heard a few hundred milliseconds ago still waits there
# The server's process id is in PRIVATE_PIPEWIRE_PID.
set -u
if [ "${PRIVATE_PIPEWIRE_STAGE:-}" != bus ]; then
    PRIVATE_PIPEWIRE_STAGE=bus exec dbus-run-session -- "$0" "$@"
fi
unset PRIVATE_PIPEWIRE_STAGE
microphone='factory.name = support.null-audio-sink'
fragment=
while [ $# -gt 0 ]; do
    case "$1" in
    --tone) microphone='factory.name = audiotestsrc node.param.Props = { volume = 0.5 }'; shift ;;
    --fragment) fragment="$2"; shift 2 ;;
    *) break ;;
    esac
done
dir=$(mktemp -d)
export XDG_RUNTIME_DIR="$dir" HOME="$dir"
unset PULSE_SERVER
# The system's daemon settings, with the pulse server and the microphone added.
sed -e 's/^\( *\){ name = libpipewire-module-protocol-native }/&\n\1{ name = libpipewire-module-protocol-pulse args = { server.address = [ "unix:native" ] } }/' \
    -e "s/^context.objects = \\[/&\\n    { factory = adapter args = { $microphone node.name = \"quillo-test-mic\" media.class = \"Audio\\/Source\\/Virtual\" audio.position = [ MONO ] } }/" \
    -e 's|^\( *\)#audiotestsrc *= audiotestsrc/libspa-audiotestsrc|\1audiotestsrc = audiotestsrc/libspa-audiotestsrc|' \
    /usr/share/pipewire/pipewire.conf >"$dir/pipewire.conf"
if [ -n "$fragment" ]; then
    printf 'pulse.properties = {\n    pulse.min.frag = %s\n}\n' "$fragment" >>"$dir/pipewire.conf"
fi
pipewire -c "$dir/pipewire.conf" >"$dir/pipewire.log" 2>&1 &
daemon=$!
# Tests may stop the server for a while (a server that stops answering); it is let go on again at the end.
export PRIVATE_PIPEWIRE_PID=$daemon
for _ in $(seq 50); do [ -S "$dir/pipewire-0" ] && break; sleep 0.1; done
wireplumber >"$dir/wireplumber.log" 2>&1 &
manager=$!
ready=0
for _ in $(seq 100); do
    if pactl info 2>/dev/null | grep -q 'Default Source: quillo-test-mic'; then ready=1; break; fi
    sleep 0.1
done
if [ "$ready" != 1 ]; then
    echo "the private PipeWire did not start" >&2
    cat "$dir/pipewire.log" "$dir/wireplumber.log" >&2
    status=1
else
    "$@"
    status=$?
fi
kill -CONT "$daemon" 2>/dev/null
kill "$manager" "$daemon" 2>/dev/null
wait "$manager" "$daemon" 2>/dev/null
rm -rf "$dir"
exit $status
