#!/bin/bash
# Runs a program on a virtual X screen of its own (Xvfb). Xvfb picks a free
# display number itself (-displayfd) once it can take connections, so any
# number of runs at once (ctest -j, other programs' screens on the same
# computer) never race for a number as xvfb-run -a does. Only the holder of
# the screen's cookie may connect: it is in a folder of this run that its
# user alone can read. The screen ends with the program (and with this
# script, however it ends); the program's exit status is the script's.
# Exit 77 (skipped) when Xvfb or xauth is missing.
#
# Usage: tests/xscreen.sh [-s "Xvfb screen options"] PROGRAM [ARGS...]
#   default screen: -screen 0 1280x1024x24
set -u
screen=(-screen 0 1280x1024x24)
if [ "${1:-}" = -s ]; then
  read -ra screen <<<"$2"
  shift 2
fi
for tool in Xvfb xauth od; do
  command -v "$tool" >/dev/null || { echo "no $tool" >&2; exit 77; }
done

umask 077
dir=$(mktemp -d "${TMPDIR:-/tmp}/xscreen.XXXXXX") || exit 1
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# One cookie for any display number (family "wild", no number).
hex() { od -An -tx1 | tr -d ' \n'; }
touch "$dir/auth"
echo "ffff 0000  0000  0012 $(printf MIT-MAGIC-COOKIE-1 | hex) 0010 $(od -An -N16 /dev/urandom -tx1 | tr -d ' \n')" |
  xauth -q -f "$dir/auth" nmerge - || exit 1

# Xvfb ends when this script does, even when it is killed.
ends_with_us=()
setpriv --help 2>/dev/null | grep -q pdeathsig && ends_with_us=(setpriv --pdeathsig TERM)
mkfifo "$dir/display"
"${ends_with_us[@]}" Xvfb -displayfd 3 -auth "$dir/auth" -nolisten tcp "${screen[@]}" \
  3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
# The number comes when the screen is ready; end of file when Xvfb failed.
# The limit only bounds a hang.
number=
read -r -t 120 number <"$dir/display"
if [ -z "$number" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$number XAUTHORITY=$dir/auth
"$@"
