# Sourced by the X display tests: runs a command on a virtual X server of its own (Xvfb through
# xvfb-run, a free display number, 24 bits), its output in <work>/out.txt and <work>/err.txt, and
# prints both but for the lines the platform always writes.
# Usage: on_xvfb <work folder> <seconds> <command> [arguments...]; sets `status` to its exit code.
# After it, skip_when_xvfb_failed ends the test as skipped (77) when the X server could not start.
on_xvfb() {
  local work=$1 seconds=$2
  shift 2
  env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    timeout "$seconds" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@" \
    >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  cat "$work/out.txt"
  grep -v '^QStandardPaths: \|propagateSizeHints' "$work/err.txt" >&2
}

skip_when_xvfb_failed() {
  local work=$1
  if [ $status -ne 0 ] && grep -q 'Xvfb failed to start' "$work/err.txt"; then
    echo "SKIPPED: Xvfb could not start here"
    exit 77
  fi
}
