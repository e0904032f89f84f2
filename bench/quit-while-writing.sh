#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM while a capture is being written, timed from outside the real agent: a fresh agent with the
# defaults (automatic background, Quick Access) settles, Ctrl+Shift+3 is pressed through XTest, and SIGTERM
# follows after each of DELAYS (ms; "20 100 400"); the time from the signal to the process's end is printed,
# with the files the capture left. Several binaries (a build of main and this one) alternate for ROUNDS (3)
# rounds in one session. Run inside the tests' X session:
#   scripts/x-session.sh xvfb bench/quit-while-writing.sh MAIN_BINARY NEW_BINARY
set -euo pipefail
# shellcheck source=fresh-agent.sh
source "$(dirname "$0")/fresh-agent.sh"
rounds=${ROUNDS:-3}
delays=${DELAYS:-20 100 400}

# Inside with_fresh_agent: the key, SIGTERM delay ms later; prints the milliseconds from SIGTERM to the
# agent's end and the files the capture left.
quit_running_agent() {
    local delay=$1 start end
    xdotool key ctrl+shift+3
    python3 -c "import time; time.sleep($delay / 1000)"
    start=$(date +%s%N)
    kill -TERM "$AGENT_PID"
    while kill -0 "$AGENT_PID" 2>/dev/null; do sleep 0.005; done
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) $(find "$AGENT_ROOT/home/Export" -name '*.png' | wc -l) $(find "$AGENT_ROOT/data" -name image.png | wc -l)"
}

# One agent: prints the milliseconds from SIGTERM to its end.
quit_after() {
    with_fresh_agent "$1" "${SETTINGS:+, $SETTINGS}" "${SETTLE_SECONDS:-5}" quit_running_agent "$2"
}

declare -A all
for round in $(seq 1 "$rounds"); do
    for binary in "$@"; do
        for delay in $delays; do
            read -r ms files items < <(quit_after "$binary" "$delay")
            echo "round $round $binary, SIGTERM $delay ms after the key: ended after $ms ms ($files file, $items history item)"
            all[$binary]="${all[$binary]:-} $ms"
        done
    done
done
for binary in "$@"; do
    python3 - "$binary" ${all[$binary]} <<'PY'
import statistics, sys
values = [int(v) for v in sys.argv[2:]]
print(f"{sys.argv[1]}: median {statistics.median(values)} ms, max {max(values)} ms over {len(values)} quits")
PY
done
