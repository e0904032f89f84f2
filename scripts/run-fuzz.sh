#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# make fuzz: builds the fuzz targets with clang, libFuzzer, ASan and UBSan in a build folder of their own and
# runs each for a set time, a few at a time, seeded from fuzz/seeds/<target>/, the kept findings of
# fuzz/findings/<target>/ and the tests' fixtures. The
# corpus grows in <build>/corpus/<target>/ across runs; an input that finds a fault is kept in
# <build>/findings/<target>/ and the run fails. Ends with a table of each target's runs, the coverage it
# reached (libFuzzer's covered edges and features) and its findings.
#   scripts/run-fuzz.sh [--build-dir DIR] [--seconds N] [--runs N] [--jobs N] [--only TARGET]...
# --seconds bounds each target's time, --runs its number of inputs (whichever ends it first).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=120
runs=-1
jobs=3
only=()
while [ $# -gt 0 ]; do
    case "$1" in
    --build-dir) build=$(realpath -m "$2"); shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --only) only+=("$2"); shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

# Every target, slowest first so that the last ones to start are quick, with the folders of tests'
# fixtures that seed it besides its own seeds.
all_targets=(png_writer movie_reader leftover_recovery image_paste settings_store legacy_settings image_decode history_scan
    filing_rules autostart_entry desktop_shortcuts file_naming window_properties settings_records history_record
    background_recipes hand_over_message wallpaper_setting update_feed upload_answers ask_stream secret_rules
    reading_reflow translator_output)
# Options a target needs besides the common ones: screen lines as long as a hostile picture can make them,
# each read within a few seconds even under the sanitizers; image and movie files large enough to hold
# their formats' boxes and chunks, with a dictionary of their names; answers split into many chunks.
declare -A options=(
    [secret_rules]="-max_len=65536 -timeout=10"
    [reading_reflow]="-max_len=65536 -timeout=10"
    [image_decode]="-max_len=65536 -dict=$root/fuzz/dictionaries/images.dict"
    [image_paste]="-max_len=65536 -dict=$root/fuzz/dictionaries/images.dict"
    [movie_reader]="-max_len=65536 -dict=$root/fuzz/dictionaries/movies.dict"
    [leftover_recovery]="-max_len=65536 -dict=$root/fuzz/dictionaries/movies.dict"
    [history_record]="-dict=$root/fuzz/dictionaries/history.dict"
    [history_scan]="-max_len=16384 -dict=$root/fuzz/dictionaries/history.dict"
    [ask_stream]="-max_len=16384"
)
declare -A fixtures=(
    [image_decode]="tests/imaging/fixtures"
    [image_paste]="fuzz/seeds/image_decode"
    [desktop_shortcuts]="tests/shell/fixtures"
)
targets=("${only[@]:-${all_targets[@]}}")
for target in "${targets[@]}"; do
    [[ " ${all_targets[*]} " == *" $target "* ]] || { echo "no fuzz target $target" >&2; exit 2; }
done

bash "$root/scripts/install-deps.sh" --fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLO_BUILD_FUZZ=ON -DQUILLO_BUILD_TESTS=OFF -DQUILLO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target quillo_fuzzers -j "$jobs"

run_target() {
    local target=$1
    local corpus="$build/corpus/$target" findings="$build/findings/$target" log="$build/logs/$target.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    local seeds=("$root/fuzz/seeds/$target")
    if [ -d "$root/fuzz/findings/$target" ]; then
        seeds+=("$root/fuzz/findings/$target")
    fi
    for folder in ${fixtures[$target]:-}; do
        seeds+=("$root/$folder")
    done
    local status=0
    # Leaks are not looked for: Qt keeps caches for the life of the process. An image within the decoding
    # limit (512 MB of pixels) takes several seconds under the sanitizers; a minute is a hang.
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/fuzz/quillo_fuzz_$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -runs="$runs" -timeout=60 \
        ${options[$target]:-} -rss_limit_mb=3072 -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
    echo "$status" >"$build/logs/$target.status"
}

for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    run_target "$target" &
done
wait

# One row per target: the inputs it ran, the edges (cov) and features (ft) it reached at the end, and the
# faults it found (inputs kept in the findings folder; a slow input alone is no fault).
failed=0
printf '\n%-20s %12s %7s %8s  %s\n' target runs cov ft findings
for target in "${targets[@]}"; do
    log="$build/logs/$target.log"
    status=$(cat "$build/logs/$target.status")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+.* cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
    coverage=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' <<<"$last")
    features=$(sed -n 's/.* ft: \([0-9]*\) .*/\1/p' <<<"$last")
    kept=$(sed -n 's/.*Test unit written to //p' "$log" | grep -v '/slow-unit-' || true)
    if [ -n "$kept" ]; then
        finding="$(wc -l <<<"$kept"): $(xargs -n1 basename <<<"$kept" | paste -sd' ')"
    elif [ "$status" -ne 0 ]; then
        finding="failed (exit $status, see $log)"
    else
        finding=none
    fi
    [ "$status" -eq 0 ] || failed=1
    printf '%-20s %12s %7s %8s  %s\n' "$target" "${runs:-?}" "${coverage:-?}" "${features:-?}" "$finding"
done
[ "$failed" -eq 0 ] || echo "Findings are kept in $build/findings/<target>/, each target's output in $build/logs/."
exit "$failed"
