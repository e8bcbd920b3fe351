#!/usr/bin/env bash
# End-to-end run of the real program on a private X server and session bus, driven by
# e2e.py through AT-SPI as a screen reader would, plus one real pointer click; or by another
# script of this folder (outside.py).
# Usage: run-e2e.sh <program> <artifact dir> [script, e2e.py by default]
set -euo pipefail
program=$(realpath "$1")
artifacts=$2
script=${3:-e2e.py}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"
# Our own X server, on a display it picks itself.
source "$here/../../tools/private-xvfb.sh"
work=$(mktemp -d)
trap 'stop_private_xvfb; rm -rf "$work"' EXIT
# A log of its own for each script: the tests run side by side.
start_accessible_xvfb "$work" "$artifacts/xvfb-${script%.py}.log"
# Debian's pyatspi belongs to the system python, not to a pyenv or venv one.
dbus-run-session -- /usr/bin/python3 "$here/$script" "$program" "$artifacts"
