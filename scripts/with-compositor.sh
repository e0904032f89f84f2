#!/bin/sh
# Runs a command on the current X display with a compositing manager (xcompmgr) running, then stops it.
#   with-compositor.sh CMD...
set -u
xcompmgr &
compositor=$!
trap 'kill "$compositor" 2>/dev/null || true' EXIT
# The compositor is up once its selection window exists.
tries=0
until xwininfo -root -children | grep -q '"xcompmgr"'; do
    tries=$((tries + 1))
    if [ "$tries" -ge 100 ]; then
        echo "xcompmgr did not start" >&2
        exit 1
    fi
    sleep 0.1
done
"$@"
