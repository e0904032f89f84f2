#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in a folder of its own, as a Debian packager would: Debian's hardening flags
# (dpkg-buildflags, with immediate binding), no tests, benchmarks or test endpoints, and the source folder
# mapped away so that the binaries carry no build paths.
#   build-deb.sh BUILD_DIR [BUILD_TYPE] [JOBS]
# With QUILLO_CONFIGURE_ONLY=1 it only configures BUILD_DIR (the reproducibility test compiles from it).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1
build_type=${2:-RelWithDebInfo}
jobs=${3:-$(nproc)}
cd "$source_dir"

# dpkg-buildflags maps the current folder (the sources) to "." in the debug info and __FILE__; the binaries
# are linked with their installed run paths, so that no build folder is hashed into their build IDs.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cflags="$(flags CPPFLAGS) $(flags CFLAGS)"
cxxflags="$(flags CPPFLAGS) $(flags CXXFLAGS)"
ldflags=$(flags LDFLAGS)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DQUILLO_TEST_ENDPOINTS=OFF \
    -DQUILLO_BUILD_TESTS=OFF -DQUILLO_BUILD_BENCH=OFF -DQUILLO_SPLIT_DWARF=OFF -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
[ "${QUILLO_CONFIGURE_ONLY:-0}" = 1 ] && exit 0
cmake --build "$build_dir" -j "$jobs"
cd "$build_dir" && cpack -G DEB
