#!/usr/bin/env bash
# Adding items with a screen reader listening: the bench's add probe ("ours": Button1 clicks on
# a shown TForm2) on a private X server and session bus with Qt's AT-SPI bridge on, without and
# then with an AT-SPI client that listens to every event (atspi-listener.py), at growing sizes.
# Prints the time per item of each run, the ratio listener/none per size, and the growth of
# the time per item from the smallest to the largest size (1.0 = linear).
# Usage: atspi-listener.sh <listbox-items-bench> [runs, 3] [sizes, "2000 4000 8000"]
set -euo pipefail
bench=$(realpath "$1")
runs=${2:-3}
sizes=${3:-"2000 4000 8000"}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tools/private-xvfb.sh"
work=$(mktemp -d)
trap 'stop_private_xvfb; rm -rf "$work"' EXIT
start_accessible_xvfb "$work" "$work/xvfb.log"
dbus-run-session -- /usr/bin/python3 "$here/atspi-listener.py" "$bench" "$runs" $sizes
