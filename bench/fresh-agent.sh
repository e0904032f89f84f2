# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmarks that time presses in the real agent.

# fresh_agent_presses BINARY PRESSES [EXTRA]: a fresh agent of BINARY in folders of its own with a tray,
# settled, then PRESSES presses of Ctrl+Shift+3 timed to their files by key-to-file.py (EXTRA: more settings,
# JSON members after a comma). Prints one line per press, then "median .. min .. max".
fresh_agent_presses() {
    local binary=$1 presses=$2 extra=${3:-} root tray pid
    local here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    root=$(mktemp -d)
    mkdir -p "$root"/{home/Export,config/Quillo,data,cache,run}
    chmod 700 "$root/run"
    cat >"$root/config/Quillo/settings.json" <<JSON
{"onboardingDone": true, "login": false, "exportLoc": "$root/home/Export"$extra}
JSON
    (
        export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache
        export XDG_RUNTIME_DIR=$root/run QT_QPA_PLATFORM=xcb
        trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
            --transparent false >/dev/null 2>&1 &
        tray=$!
        "$binary" 2>"$root/agent.log" &
        pid=$!
        # Settled: the agent's start-up work (the card's flight window, fonts) is over.
        sleep "${SETTLE_SECONDS:-12}"
        python3 "$here/key-to-file.py" "$root/home/Export" "$presses" ctrl+shift+3 || cat "$root/agent.log" >&2
        kill "$pid" "$tray" 2>/dev/null || true
        wait "$pid" "$tray" 2>/dev/null || true
    )
    rm -rf "$root"
}
