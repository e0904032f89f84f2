#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The fullscreen key to its redacted file over a maximised terminal full of text, timed from outside the
# real agent as a user meets it: automatic redaction on, PRESSES (8) presses of Ctrl+Shift+3 in a row
# through XTest, each timed to the complete PNG in the export folder (key-to-file.py), GAP_MS (500) after
# each file. Each binary in a fresh agent, the binaries alternating for ROUNDS (3) rounds in one session;
# then per binary the median, the 90th and 95th percentiles, the slowest press and how many took under
# a second. AFTER_IDLE=SECONDS: each agent has one untimed press first, then lies idle that long (95 covers the
# engines' idle minute and the sweep after it) before the timed presses. Run inside the tests' X session,
# pinned to two cores:
#   taskset -c 6,7 scripts/x-session.sh xvfb bench/redacted-key-to-file.sh /work/main/build/bin/quillo \
#       build/bin/quillo
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=fresh-agent.sh
source "$here/fresh-agent.sh"
rounds=${ROUNDS:-3}
presses=${PRESSES:-8}

work=$(mktemp -d)
# A shell's listing with keys, a token and a card among it: the terminal's whole height of small text.
python3 - "$work/screen.txt" <<'PY'
import sys
secrets = [
    "AWS_ACCESS_KEY_ID=AKIAQ3EGU7KP2NMX4TZB",
    "GITHUB_TOKEN=ghp_Lw8sTq3VbN6xZc2RmK9dY4hF7jP1gA5eUo0i",
    "09:12:44 charge ok card 4916 3385 0608 2832 for lee.park@example.org",
    "git push https://x:ghp_Tn4Kc8Wq2Zr6Yp1Vm9Lb3Xs7Hd5Gf0Ja2Ue8@git.example.com/acme/app.git",
]
with open(sys.argv[1], "w") as out:
    for i in range(90):
        if i % 15 == 7:
            print(secrets[(i // 15) % len(secrets)], file=out)
        print(f"-rw-r--r-- 1 user user {1024 + 37 * i:6} Dec 16 09:{i % 60:02} report-{i}-quarterly-figures.csv",
              file=out)
PY
xterm -maximized -fa "DejaVu Sans Mono" -fs 10 -e "cat $work/screen.txt; exec sleep 100000" &
desktop=$!
trap 'kill $desktop 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 2

# With AFTER_IDLE: one untimed press, then the agent idles before the timed ones.
idle_then_presses() {
    if [ -n "${AFTER_IDLE:-}" ]; then
        timed_presses 1 >/dev/null
        sleep "$AFTER_IDLE"
    fi
    timed_presses "$presses"
}

# One fresh agent of the binary with automatic redaction on: prints one line per press.
measure() {
    with_fresh_agent "$1" ', "autoRedact": true' "${SETTLE_SECONDS:-12}" idle_then_presses | grep -v '^median'
}

declare -A all
for round in $(seq 1 "$rounds"); do
    for binary in "$@"; do
        times=$(measure "$binary")
        echo "round $round $binary (load $(cut -d' ' -f1 /proc/loadavg)): $(echo $times)"
        all[$binary]="${all[$binary]:-} $times"
    done
done

for binary in "$@"; do
    python3 - "$binary" "${all[$binary]}" <<'PY'
import statistics, sys
values = sorted(float(v) for v in sys.argv[2].split())
def percentile(p):
    return values[min(len(values) - 1, round(p / 100 * (len(values) - 1)))]
under = sum(v < 1000 for v in values)
print(f"{sys.argv[1]}: median {statistics.median(values):.0f} ms, p90 {percentile(90):.0f}, "
      f"p95 {percentile(95):.0f}, max {values[-1]:.0f}; {under} of {len(values)} under 1 s")
PY
done
