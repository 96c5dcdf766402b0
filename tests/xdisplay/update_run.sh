#!/usr/bin/env bash
# upgrade2011 on a real X server (Xvfb, started here through xvfb-run): while its progress dialog is on
# the screen, the companies after the first are converted in workers forked from the program. The
# program's conversation with the X server must come through them whole: the run converts every
# company, upgrade2012 shows its closing box, and once that program is ended upgrade2011 ends with 0,
# without an X error.
# Usage: update_run.sh <bin folder>      Exit: 0 passed, 1 failed, 77 skipped (no X server could start).
set -uo pipefail
bin=${1:?usage: update_run.sh <bin folder>}

if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (scripts/test installs xvfb, xauth and x11-apps)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/xupdate.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! "$bin/mkinstall" origin "$work/O" --companies 6 --clients 5 --articles 5 --documents 4 >/dev/null ||
   ! "$bin/mkinstall" destination "$work/D" --companies 6 >/dev/null; then
  echo "FAILED: the installations could not be built"
  exit 1
fi

cat >"$work/inside.sh" <<'INSIDE'
set -u
bin=$1; work=$2
"$bin/upgrade2011" "$work/O" "$work/D/EXE" 2 &
program=$!
for _ in $(seq 600); do
  [ -f "$work/D/EXE/Correcto.txt" ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
[ -f "$work/D/EXE/Correcto.txt" ] || { echo "the run did not convert the installation"; kill -9 "$program"; exit 1; }
# upgrade2012 runs on the destination and waits on its closing box; nobody answers here.
next=""
for _ in $(seq 300); do
  for stat in /proc/[0-9]*/stat; do
    read -r pid name _ parent _ <"$stat" 2>/dev/null || continue
    [ "$name" = "(upgrade2012)" ] && [ "$parent" = "$program" ] && next=$pid
  done
  [ -n "$next" ] && break
  sleep 0.1
done
[ -n "$next" ] || { echo "upgrade2012 did not start"; kill -9 "$program"; exit 1; }
sleep 2
kill "$next"
wait "$program"
status=$?
echo "upgrade2011 ended with $status"
exit $status
INSIDE

source "$(dirname "$0")/xvfb.sh"
on_xvfb "$work" 150 bash "$work/inside.sh" "$bin" "$work"
skip_when_xvfb_failed "$work"
if grep -qi 'X Error\|XIO\|connection broke\|xcb' "$work/err.txt"; then
  echo "FAILED: the program's X connection reported an error"
  exit 1
fi
for company in DBF01 DBF02 DBF30 DBF04 DBF05 DBF06; do
  [ -d "$work/D/$company" ] || { echo "FAILED: $company was not converted"; exit 1; }
done
[ $status -eq 0 ] || { echo "FAILED: upgrade2011 on the X screen ended with $status"; exit 1; }
echo "PASSED: upgrade2011 converts its companies in workers on an X screen and ends well"
