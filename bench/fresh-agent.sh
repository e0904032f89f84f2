# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmarks that act on the real agent from outside.

# with_fresh_agent BINARY EXTRA SETTLE COMMAND...: a fresh agent of BINARY in folders of its own (EXTRA: more
# settings, JSON members after a comma) with a tray, given SETTLE seconds to settle, then COMMAND (a function
# of the caller's may be one) with AGENT_ROOT (its folders: home/Export, data, agent.log) and AGENT_PID set;
# the agent is ended after it, if COMMAND has not, and its folders removed.
with_fresh_agent() {
    local binary=$1 extra=$2 settle=$3 root
    shift 3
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
        AGENT_PID=$!
        AGENT_ROOT=$root
        sleep "$settle"
        "$@"
        kill "$AGENT_PID" "$tray" 2>/dev/null || true
        wait "$AGENT_PID" "$tray" 2>/dev/null || true
    )
    rm -rf "$root"
}

# timed_presses PRESSES: inside with_fresh_agent, PRESSES presses of Ctrl+Shift+3 timed to their files by
# key-to-file.py: one line per press, then "median .. min .. max" (the agent's log instead when one failed).
timed_presses() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/key-to-file.py" "$AGENT_ROOT/home/Export" "$1" ctrl+shift+3 ||
        cat "$AGENT_ROOT/agent.log" >&2
}
