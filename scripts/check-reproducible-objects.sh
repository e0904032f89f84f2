#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures a package build in OUT_DIR and compiles one of its objects twice without the compiler cache:
# two builds of one commit are the same package only if each object comes out the same bytes every time.
#   check-reproducible-objects.sh OUT_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$1
rm -rf "$out"
mkdir -p "$out"
QUILLO_CONFIGURE_ONLY=1 "$source_dir/scripts/build-deb.sh" "$out/build" >"$out/configure.log" 2>&1 ||
    { cat "$out/configure.log"; exit 1; }

export CCACHE_DISABLE=1
status=0
for object in src/imaging/CMakeFiles/quillo_heif.dir/LibheifCodec.cpp.o; do
    ninja -C "$out/build" "$object" >"$out/first.log" 2>&1 || { cat "$out/first.log"; exit 1; }
    cp "$out/build/$object" "$out/first.o"
    rm "$out/build/$object"
    ninja -C "$out/build" "$object" >"$out/second.log" 2>&1 || { cat "$out/second.log"; exit 1; }
    if ! cmp "$out/first.o" "$out/build/$object"; then
        echo "two compiles of $object differ" >&2
        status=1
    fi
done
exit $status
