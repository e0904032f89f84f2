#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with a private Secret Service: its own D-Bus session, gnome-keyring unlocked with a
# throw-away password, and a temporary HOME and runtime folder, so that nothing touches the user's keyring.
#   secret-session.sh CMD...
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -m 0700 "$work/home" "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/home/.local/share"
unset GNOME_KEYRING_CONTROL
dbus-run-session -- sh -c \
    'printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' sh "$@"
