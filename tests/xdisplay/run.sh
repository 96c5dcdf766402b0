#!/usr/bin/env bash
# The open-error box of a run on a real X server: draws the box offscreen as the reference, then
# shows it on a virtual X server (Xvfb, started here through xvfb-run) and has the probe compare the
# screen with the reference (see probe.cpp).
# Usage: run.sh <xdisplay_probe>      Exit: 0 passed, 1 failed, 77 skipped (no X server could start).
set -uo pipefail
probe=${1:?usage: run.sh <xdisplay_probe>}

if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (scripts/test installs xvfb, xauth and x11-apps)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/xdisplay.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/captures"

# The reference: the box as the kit draws it, offscreen.
if ! env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    timeout 60 "$probe" reference "$work/data" "$work/reference.png"; then
  echo "FAILED: the reference picture of the box could not be drawn"
  exit 1
fi

# The screen: a 24-bit virtual screen of its own (xvfb-run -a takes a free display number), no
# modal answers, the probe reads the screen once the box shows and then presses its button.
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
  timeout 90 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  "$probe" screen "$work/data" "$work/reference.png" "$work/captures" \
  >"$work/out.txt" 2>"$work/err.txt"
status=$?
cat "$work/out.txt"
grep -v '^QStandardPaths: ' "$work/err.txt" >&2
if [ $status -ne 0 ] && grep -q 'Xvfb failed to start' "$work/err.txt"; then
  echo "SKIPPED: Xvfb could not start here"
  exit 77
fi
if [ $status -ne 0 ]; then
  echo "FAILED: the box does not show on the X screen as it is drawn (exit $status)"
  if [ -n "${XDISPLAY_KEEP:-}" ]; then
    mkdir -p "$XDISPLAY_KEEP" && cp "$work"/reference.png "$work"/captures/*.png "$XDISPLAY_KEEP"/ 2>/dev/null
    echo "pictures kept in $XDISPLAY_KEEP"
  fi
  exit 1
fi
echo "PASSED: the open-error box shows its text and button on the X screen"
