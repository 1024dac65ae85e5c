#!/bin/bash
# brenta-cli.exe under Wine against brenta-sim, the panel on a pseudo-terminal
# that the test's own prefix maps to COM5. What it does is compared with the
# Linux brenta-cli against the same panel.
#   wine_cli.sh WIN_BUILD WORK SIM_EXE CLI_EXE
WIN_BUILD=$1 WORK=$2 SIM_EXE=$3 CLI_EXE=$4
source "$(dirname "$0")/common.sh"
make_prefix "$WORK/prefix"
CLI_WIN="$WIN_BUILD/brenta/brenta-cli.exe"
{ export LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8; } 2>/dev/null
D=$WORK/files
rm -rf "$D" && mkdir -p "$D"
# The book and the journal of both programs in the test's folder, never the user's.
export BRENTA_BOOK="Z:$D/book"
winz() { echo "Z:$1"; }
wcli() { wine "$CLI_WIN" --port COM5 "$@"; }
ncli() { BRENTA_BOOK="$D/nbook" "$CLI_EXE" --port "$SIM_PTY" "$@"; }

# Another panel's settings to restore: a native backup of a seeded panel.
start_sim --seed 5
ncli backup "$D/other.cfg" >/dev/null 2>&1 || { echo "native backup of the seeded panel failed"; exit 1; }
stop_sim

start_sim
t0=$(date +%s.%N)
wcli backup "$(winz "$D/w.cfg")" >"$D/out" 2>"$D/err"; rc=$?
echo "backup under Wine: $(echo "$(date +%s.%N) - $t0" | bc) s"
ncli backup "$D/n.cfg" >/dev/null 2>&1
if [ $rc = 0 ] && cmp -s "$D/w.cfg" "$D/n.cfg" && [ "$(stat -c %s "$D/w.cfg")" = 91872 ]; then
  pass "backup: the same 91872 bytes as the Linux brenta-cli"
else fail "backup: exit $rc, $(cat "$D/err")"; fi

wcli backup --book "$(winz "$D/b.cfg")" >"$D/out" 2>"$D/err"; rc=$?
bookfile=$(tail -n1 "$D/out" | tr -d '\r' | sed 's|^Z:||; s|\\|/|g')
if [ $rc = 0 ] && cmp -s "$D/b.cfg" "$D/w.cfg" && [ -f "$bookfile" ] && cmp -s "$bookfile" "$D/w.cfg" &&
   case $bookfile in "$D/book/"*) true ;; *) false ;; esac; then
  pass "backup --book: the same bytes in the book ($bookfile) and beside it"
else fail "backup --book: exit $rc, last line '$bookfile', $(cat "$D/err")"; fi

# What the Linux brenta-cli's restore of the same file would still change.
wcli restore "$(winz "$D/other.cfg")" >"$D/out" 2>"$D/err"; rc=$?
ncli backup "$D/after.cfg" >/dev/null 2>&1
ncli restore --no-backup "$D/other.cfg" >/dev/null 2>&1
ncli backup "$D/after2.cfg" >/dev/null 2>&1
if [ $rc = 0 ] && ! cmp -s "$D/after.cfg" "$D/w.cfg" && cmp -s "$D/after.cfg" "$D/after2.cfg"; then
  pass "restore: the panel holds what the Linux brenta-cli's restore leaves"
else fail "restore: exit $rc, $(cat "$D/out" "$D/err")"; fi

wcli undo >"$D/out" 2>"$D/err"; rc=$?
ncli backup "$D/undone.cfg" >/dev/null 2>&1
if [ $rc = 0 ] && cmp -s "$D/undone.cfg" "$D/w.cfg"; then
  pass "undo: the panel holds its settings from before the restore"
else fail "undo: exit $rc, $(cat "$D/out" "$D/err")"; fi

# Silence: every sending of one read chunk goes unanswered; the run ends with
# the text and the exit code the Linux brenta-cli gives for the same fault.
sim_cmd silence 100
wcli --timeout 5 backup "$(winz "$D/s.cfg")" >"$D/out" 2>"$D/werr"; wrc=$?
sim_cmd silence 100
ncli --timeout 5 backup "$D/ns.cfg" >/dev/null 2>"$D/nerr"; nrc=$?
wlast=$(tr -d '\r' <"$D/werr" | grep 'no answer'); nlast=$(grep 'no answer' "$D/nerr")
if [ $wrc = 3 ] && [ $nrc = 3 ] && [ "$wlast" = "$nlast" ] && [ ! -e "$D/s.cfg" ] && [ -n "$wlast" ] && tr -d '\r' <"$D/werr" | grep -q 'no file was written' &&
   case $wlast in *"no answer to the read"*) true ;; *) false ;; esac; then
  pass "silence: exit 3, '$wlast', no file"
else fail "silence: exit $wrc (Linux $nrc), '$wlast' (Linux '$nlast'), file: $([ -e "$D/s.cfg" ] && echo yes || echo no)"; fi

# The adapter pulled out in the middle of the restore's writes: "port lost",
# exit 2; on the panel back on the line restore --resume sends what is left.
stop_sim
start_sim --log "$D/log"
wine "$CLI_WIN" --port COM5 restore --no-backup "$(winz "$D/other.cfg")" >"$D/out" 2>"$D/err" &
cli=$!
timeout 60 tail -n+1 -f "$D/log" | grep -m1 -q ' payload '
sim_cmd unplug 0
wait $cli; rc=$?
lost=$(tr -d '\r' <"$D/err" | grep 'port lost')
if [ $rc = 2 ] && [ -n "$lost" ]; then
  pass "unplug during restore: exit 2, '$lost'"
else fail "unplug during restore: exit $rc, $(cat "$D/out" "$D/err")"; fi
stop_sim
start_sim
wcli restore --resume "$(winz "$D/other.cfg")" >"$D/out" 2>"$D/err"; rc=$?
resumed=$(tr -d '\r' <"$D/out" | grep -v '^$' | tail -n1)
wcli restore --resume "$(winz "$D/other.cfg")" >"$D/out2" 2>"$D/err2"; rc2=$?
if [ $rc = 0 ] && [ $rc2 = 1 ]; then
  pass "restore --resume after the unplug: done ($resumed); nothing left for a second one"
else fail "restore --resume: exit $rc, $(cat "$D/out" "$D/err"); second: exit $rc2 $(cat "$D/err2")"; fi
finish
