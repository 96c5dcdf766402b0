#!/usr/bin/env bash
# The dashboard program adopted into the main window on a real X server (Xvfb, started here through
# xvfb-run); see dashboard_probe.cpp.
# Usage: dashboard_run.sh <xdisplay_dashboard_probe> <folder of the stand-in programs>
# Exit: 0 passed, 1 failed, 77 skipped (no X server could start).
set -uo pipefail
probe=${1:?usage: dashboard_run.sh <probe> <folder>}
folder=${2:?usage: dashboard_run.sh <probe> <folder>}

if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (scripts/test installs xvfb, xauth and x11-apps)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/xdashboard.XXXXXX")
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/xvfb.sh"
on_xvfb "$work" 90 "$probe" "$folder"
skip_when_xvfb_failed "$work"
exit $status
