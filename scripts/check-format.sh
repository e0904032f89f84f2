#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ file of the repository differs from what clang-format makes of it (.clang-format), and
# when a test uses a QtTest assertion macro: inside a GoogleTest test its failure goes to QtTest's logger,
# which nobody reads, and the test passes (tests/support/WaitUntil.h has the GoogleTest-side waits).
# With --fix, formats the files in place instead (the macro check still runs).
# With --self-test, shows that the macro check finds a planted macro and passes clean code.
set -euo pipefail
cd "$(dirname "$0")/.."

# QCOMPARE*, QVERIFY*, QTRY_*, QFAIL, QEXPECT_FAIL, QSKIP, QTEST, QFETCH*, QFINDTESTDATA... used as a call.
qtest_macro='\b(QCOMPARE[A-Z_]*|QVERIFY[A-Z0-9_]*|QTRY_[A-Z0-9_]+|QFAIL|QEXPECT_FAIL|QSKIP|QTEST|QFETCH[A-Z_]*)[[:space:]]*\('

# Prints each line of the given files that calls a QtTest assertion macro; fails when there is one.
refuse_qtest_macros() {
    if grep -nHE "$qtest_macro" "$@"; then
        echo "error: QtTest assertion macros in GoogleTest tests fail unseen; use GoogleTest assertions" \
            "and the waits of tests/support/WaitUntil.h (EXPECT_EVENTUALLY_EQ, ASSERT_EVENTUALLY_TRUE...)" >&2
        return 1
    fi
    return 0
}

self_test() {
    local dir
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' RETURN
    printf 'TEST(A, B)\n{\n    QTRY_COMPARE(value(), 1.0);\n}\n' >"$dir/planted.cpp"
    printf 'TEST(A, B)\n{\n    QVERIFY2 (ok, "why");\n}\n' >"$dir/spaced.cpp"
    printf '// QTRY_* macros fail unseen\nTEST(A, B)\n{\n    EXPECT_EVENTUALLY_EQ(value(), 1.0);\n' >"$dir/clean.cpp"
    printf '    QTest::qWaitFor([] { return true; });\n    MYQCOMPARE(a, b);\n}\n' >>"$dir/clean.cpp"
    local file
    for file in planted spaced; do
        if refuse_qtest_macros "$dir/$file.cpp" >/dev/null 2>&1; then
            echo "self-test failed: the macro in $file.cpp was not refused" >&2
            return 1
        fi
    done
    if ! refuse_qtest_macros "$dir/clean.cpp"; then
        echo "self-test failed: clean.cpp was refused" >&2
        return 1
    fi
    echo "QtTest macro check self-test: ok"
}

case "${1:-}" in
--self-test)
    self_test
    exit
    ;;
--fix)
    mode=(-i)
    ;;
*)
    mode=(--dry-run --Werror)
    ;;
esac

status=0
git ls-files -z -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' 'fuzz/*.h' 'fuzz/*.cpp' |
    xargs -0 -r clang-format --style=file "${mode[@]}" || status=1
mapfile -d '' tests < <(git ls-files -z -- 'tests/*.h' 'tests/*.cpp')
if [ "${#tests[@]}" -gt 0 ]; then
    refuse_qtest_macros "${tests[@]}" || status=1
fi
exit "$status"
