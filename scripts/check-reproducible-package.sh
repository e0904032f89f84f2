#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs BUILD_DIR once more, a while after the package in PACKAGE_DIR was packed, and fails unless the two are
# the same bytes and every file in the package is dated by the commit, not by the time of building or packing.
#   check-reproducible-package.sh BUILD_DIR PACKAGE_DIR OUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
first=$(ls "$2"/quillo_*.deb)
out=$3
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}

# The clock moves on between the two packings, so that a time of packing would show as a difference.
while [ "$(date +%s)" -le "$(stat -c %Y "$first")" ]; do sleep 0.2; done
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
second=$(ls "$out"/quillo_*.deb)

status=0
if ! cmp "$first" "$second"; then
    echo "two packings of one build differ:" >&2
    diff <(ar tv "$first"; dpkg-deb -I "$first"; dpkg-deb -c "$first") \
         <(ar tv "$second"; dpkg-deb -I "$second"; dpkg-deb -c "$second") >&2 || true
    status=1
fi
expected=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
for member in ctrl fsys; do
    stray=$(dpkg-deb --$member-tarfile "$second" | TZ=UTC tar -t -v --full-time | grep -v -F " $expected " || true)
    if [ -n "$stray" ]; then
        echo "the package's $member tar holds entries not dated by the commit ($expected):" >&2
        echo "$stray" | head -20 >&2
        status=1
    fi
done
expected_ar=$(date -u -d "@$epoch" '+%b %e %H:%M %Y' | tr -s ' ')
stray=$(TZ=UTC ar tv "$second" | awk '{print $4, $5, $6, $7, $8}' | grep -v -F "$expected_ar " || true)
if [ -n "$stray" ]; then
    echo "ar members not dated by the commit ($expected_ar):" >&2
    echo "$stray" >&2
    status=1
fi
exit $status
