#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build folder, checks it with lintian and the desktop's validators, and
# unpacks it into OUT/root for the tests that run the packaged program.
#   check-package.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/quillo_*.deb)
echo "package: $deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

# Errors and warnings fail; the hardening tags are checked on the hardened build (make deb), not this one.
lintian --fail-on error,warning --tag-display-limit 0 "$deb"

dpkg-deb -x "$deb" "$out/root"
appstreamcli validate --no-net --explain "$out"/root/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$out"/root/usr/share/applications/*.desktop
for file in usr/bin/quillo usr/share/man/man1/quillo.1.gz usr/share/icons/hicolor/scalable/apps/quillo-symbolic.svg \
            usr/share/icons/hicolor/512x512/apps/quillo.png usr/share/quillo/sounds/shutter.wav; do
    [ -e "$out/root/$file" ] || { echo "missing from the package: $file" >&2; exit 1; }
done
ls "$out"/root/usr/lib/quillo/libquillo_movies.so "$out"/root/usr/lib/quillo/libquillo_agent.so >/dev/null
