#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher runs for every key a desktop binds to `quillo --capture ...`: its load list (the dynamic
# section's NEEDED entries, and what they bring in) holds no Qt library.
#   launcher-load-list.sh PROGRAM
set -euo pipefail
program=$1
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "no NEEDED entries read from $program" >&2; exit 1; }
echo "NEEDED: $(echo $needed)"
if grep -i 'qt' <<<"$needed"; then echo "the launcher links Qt" >&2; exit 1; fi
if ldd "$program" | grep -i 'libqt'; then echo "the launcher loads Qt" >&2; exit 1; fi
echo "no Qt in the launcher's load list"
