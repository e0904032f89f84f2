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
rounds=${ROUNDS:-3}
delays=${DELAYS:-20 100 400}

# One agent: prints the milliseconds from SIGTERM to its end.
quit_after() {
    local binary=$1 delay=$2 root tray pid start end
    root=$(mktemp -d)
    mkdir -p "$root"/{home/Export,config/Quillo,data,cache,run}
    chmod 700 "$root/run"
    cat >"$root/config/Quillo/settings.json" <<JSON
{"onboardingDone": true, "login": false, "exportLoc": "$root/home/Export"${SETTINGS:+, $SETTINGS}}
JSON
    (
        export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache
        export XDG_RUNTIME_DIR=$root/run QT_QPA_PLATFORM=xcb
        trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
            --transparent false >/dev/null 2>&1 &
        tray=$!
        "$binary" 2>"$root/agent.log" &
        pid=$!
        sleep "${SETTLE_SECONDS:-5}"
        xdotool key ctrl+shift+3
        python3 -c "import time; time.sleep($delay / 1000)"
        start=$(date +%s%N)
        kill -TERM "$pid"
        while kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
        end=$(date +%s%N)
        echo "$(((end - start) / 1000000)) $(find "$root/home/Export" -name '*.png' | wc -l) $(find "$root/data" -name image.png | wc -l)"
        kill "$tray" 2>/dev/null || true
        wait "$tray" 2>/dev/null || true
    )
    rm -rf "$root"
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
