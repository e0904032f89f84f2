#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The fullscreen key to its complete file, timed from outside the real agent as a user meets it: seven
# presses of Ctrl+Shift+3 in a row (the cards of the earlier ones stacking and moving on screen) through
# XTest, each timed to the complete PNG in the export folder (key-to-file.py). Three settings, each in a
# fresh agent over an xterm's desktop, alternating for ROUNDS (2) rounds in one session:
#   defaults         Quick Access on, automatic background on
#   no-quick-access  Quick Access off, automatic background on
#   no-background    Quick Access on, automatic background off
# and the ratios of the defaults to the other two. Run inside the tests' X session, pinned:
#   taskset -c 6,7 scripts/x-session.sh xvfb bench/key-to-file.sh build/bin/quillo
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fresh-agent.sh
source "$here/fresh-agent.sh"
binary=$1
rounds=${ROUNDS:-2}
presses=${PRESSES:-7}

# One agent with the given extra settings: prints one line per press, then "median .. min .. max".
measure() {
    # Settled: the agent's start-up work (the card's flight window, fonts) is over.
    with_fresh_agent "$binary" "$1" "${SETTLE_SECONDS:-12}" timed_presses "$presses"
}

xterm -geometry 160x50+0+40 -e 'ls -l /usr/bin /usr/lib | head -400; exec sleep 100000' &
desktop=$!
trap 'kill $desktop 2>/dev/null || true' EXIT
sleep 1

declare -A all
for round in $(seq 1 "$rounds"); do
    for setting in defaults no-quick-access no-background; do
        case $setting in
            defaults) extra= ;;
            no-quick-access) extra=', "afterQA": false' ;;
            no-background) extra=', "bgAuto": "None"' ;;
        esac
        times=$(measure "$extra" | grep -v '^median')
        echo "round $round $setting: $(echo $times)"
        all[$setting]="${all[$setting]:-} $times"
    done
done

summary() {
    python3 - "$@" <<'PY'
import statistics, sys
names = ["defaults", "no-quick-access", "no-background"]
values = {name: [float(v) for v in arg.split()] for name, arg in zip(names, sys.argv[1:])}
medians = {name: statistics.median(v) for name, v in values.items()}
for name in names:
    v = values[name]
    print(f"{name:16} median {medians[name]:6.1f} ms  min {min(v):6.1f}  max {max(v):6.1f}  ({len(v)} presses)")
print(f"Quick Access adds {medians['defaults'] - medians['no-quick-access']:.1f} ms to the median "
      f"({medians['defaults'] / medians['no-quick-access']:.2f}x); "
      f"the background {medians['defaults'] - medians['no-background']:.1f} ms "
      f"({medians['defaults'] / medians['no-background']:.2f}x)")
PY
}
summary "${all[defaults]}" "${all[no-quick-access]}" "${all[no-background]}"
