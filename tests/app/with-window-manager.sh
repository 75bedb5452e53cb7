#!/bin/sh
# Runs a command on the current X display (xvfb-run's) with openbox managing the windows, as on
# a desktop: transient dialogs, stacking layers and the focus are then the window manager's.
set -u
if ! command -v openbox >/dev/null 2>&1 || ! command -v xprop >/dev/null 2>&1; then
  echo "with-window-manager: openbox and xprop are needed (scripts/install-deps installs them)" >&2
  exit 1
fi
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "with-window-manager: openbox did not start" >&2
    kill "$wm" 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
"$@"
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $rc
