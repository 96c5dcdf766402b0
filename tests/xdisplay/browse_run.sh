#!/usr/bin/env bash
# Enter held down on the column browse on a real X server (Xvfb, started here through xvfb-run);
# see browse_probe.cpp.
# Usage: browse_run.sh <xdisplay_browse_probe>
# Exit: 0 passed, 1 failed, 77 skipped (no X server could start, or it does not repeat keys).
set -uo pipefail
probe=${1:?usage: browse_run.sh <probe>}

if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (scripts/test installs xvfb, xauth and x11-apps)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/xbrowse.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"

source "$(dirname "$0")/xvfb.sh"
on_xvfb "$work" 90 "$probe" "$work/data"
skip_when_xvfb_failed "$work"
[ $status -eq 3 ] && exit 77
exit $status
