#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the named test suites of the build in BUILD_DIR (default build) one after another, every one of them
# whatever the others gave, then lists every failed test of every suite and fails if there was one:
#   offscreen  tests without a label, on Qt's offscreen platform, JOBS at a time (default nproc)
#   secrets    against gnome-keyring in a private D-Bus session (each test starts its own)
#   x11        under Xvfb with openbox (scripts/x-session.sh xvfb)
#   x11-dual   under Xorg's dummy driver split into two monitors (scripts/x-session.sh dual)
#   wayland    each test in a headless sway session of its own, one at a time
# Each suite's ctest output is shown as it runs and kept in BUILD_DIR/Testing/suite-NAME.log.
# With --self-test, runs make test over a planted build whose suites hold passing and failing tests, and
# checks that every suite ran and every failure is listed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

self_test() {
    local dir out code
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' RETURN
    cat >"$dir/CTestTestfile.cmake" <<'TESTS'
add_test(offscreen_fails "/bin/sh" "-c" "echo '[  FAILED  ] Plain.Fails (1 ms)'; exit 1")
add_test(offscreen_passes "/bin/true")
add_test(secrets_passes "/bin/true")
set_tests_properties(secrets_passes PROPERTIES LABELS "secrets")
add_test(x11_fails "/bin/sh" "-c" "echo '[  FAILED  ] Screen.Fails (3 ms)'; echo '[  FAILED  ] Screen.AlsoFails (4 ms)'; exit 1")
set_tests_properties(x11_fails PROPERTIES LABELS "x11")
add_test(dual_passes "/bin/true")
set_tests_properties(dual_passes PROPERTIES LABELS "x11-dual")
add_test(wayland_fails "/bin/false")
set_tests_properties(wayland_fails PROPERTIES LABELS "wayland")
TESTS
    # The build itself is taken as done (-o build): only the suites run.
    out=$(make --no-print-directory -C "$here/.." -o build test BUILD_DIR="$dir" JOBS=2 2>&1)
    code=$?
    local problems=()
    [ "$code" -ne 0 ] || problems+=("make test passed with failing tests")
    local suite
    for suite in offscreen secrets x11 x11-dual wayland; do
        grep -q "^=== test suite $suite\$" <<<"$out" || problems+=("the $suite suite did not run")
    done
    local summary=${out#*=== failed tests, by suite}
    [ "$summary" != "$out" ] || problems+=("no list of failed tests")
    local wanted
    for wanted in offscreen_fails Plain.Fails x11_fails Screen.Fails Screen.AlsoFails wayland_fails; do
        grep -q "$wanted" <<<"$summary" || problems+=("$wanted is not listed")
    done
    for wanted in passes "^secrets:" "^x11-dual:"; do
        ! grep -q "$wanted" <<<"$summary" || problems+=("$wanted is listed as failed")
    done
    if [ ${#problems[@]} -gt 0 ]; then
        printf '%s\n' "$out" >&2
        printf 'self-test: %s\n' "${problems[@]}" >&2
        return 1
    fi
    echo "self-test passed"
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
    exit $?
fi
build=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}
ctest_run=(ctest --test-dir "$build" --output-on-failure --timeout 600)

run_suite() {
    case "$1" in
        offscreen) "${ctest_run[@]}" -j "$jobs" -LE 'x11|secrets|wayland' ;;
        secrets) "${ctest_run[@]}" -L '^secrets$' ;;
        x11) "$here/x-session.sh" xvfb "${ctest_run[@]}" -L '^x11$' ;;
        x11-dual) "$here/x-session.sh" dual "${ctest_run[@]}" -L '^x11-dual$' ;;
        wayland) "${ctest_run[@]}" -L '^wayland$' ;;
        *) echo "unknown test suite: $1 (offscreen, secrets, x11, x11-dual, wayland)" >&2; return 2 ;;
    esac
}

# The failed tests of a suite's log: ctest's own list, each test followed by the GoogleTest cases that
# failed in it (ctest prints a test's output right after its result line).
failures_in() {
    awk '
        / Test +#[0-9]+: / { name = $4 }
        /^\[  FAILED  \] .* \([0-9]+ ms\)$/ { cases[name] = cases[name] "      " $4 "\n" }
        /^The following tests FAILED:/ { listing = 1; next }
        listing && /^[[:space:]]+[0-9]+ - / {
            sub(/^[[:space:]]+[0-9]+ - /, "")
            test = $1
            printf "    %s\n%s", $0, cases[test]
        }
    ' "$1"
}

mkdir -p "$build/Testing"
summary=()
status=0
for suite in "$@"; do
    log="$build/Testing/suite-$suite.log"
    echo "=== test suite $suite"
    run_suite "$suite" 2>&1 | tee "$log"
    code=${PIPESTATUS[0]}
    if [ "$code" -ne 0 ]; then
        status=1
        failed=$(failures_in "$log")
        if [ -z "$failed" ]; then
            failed="    (no test failed: the suite itself ended with status $code, see $log)"
        fi
        summary+=("$suite:" "$failed")
    fi
done

# ctest closes each suite with "N% tests passed, F tests failed out of T": one count over every suite.
counts() {
    local passed=0 failed=0 suite line
    for suite in "$@"; do
        line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$build/Testing/suite-$suite.log" | tail -n 1)
        [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]] || continue
        failed=$((failed + BASH_REMATCH[1]))
        passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
    done
    echo "tests: $passed passed, $failed failed"
}

if [ "$status" -ne 0 ]; then
    echo
    echo "=== failed tests, by suite"
    printf '%s\n' "${summary[@]}"
    counts "$@"
    exit 1
fi
echo "=== every test passed in: $*"
counts "$@"
