#!/bin/bash
# brenta-setup.exe in a fresh Wine prefix: a silent install (/S) puts the
# programs into Program Files with a Start-menu entry, the installed
# brenta-cli.exe runs, and the silent uninstall takes all of it away again.
#   wine_installer.sh WIN_BUILD WORK
WIN_BUILD=$1 WORK=$2
source "$(dirname "$0")/common.sh"
SETUP=$WIN_BUILD/brenta-setup.exe
[ -f "$SETUP" ] || skip "no $SETUP (bash scripts/windows.sh)"
rm -rf "$WORK/prefix"
make_prefix "$WORK/prefix"
DIR="$WINEPREFIX/drive_c/Program Files/brenta"
links() { find "$WINEPREFIX/drive_c" -path '*Start Menu*' -iname 'brenta*.lnk' 2>/dev/null; }

t0=$(date +%s.%N)
wine "$SETUP" /S >"$WORK/setup.log" 2>&1; rc=$?
wineserver -w
echo "silent install: $(echo "$(date +%s.%N) - $t0" | bc) s"
missing=
for f in brenta.exe brenta-cli.exe uninstall.exe LICENSE.txt qt.conf platforms/qwindows.dll \
         styles/qwindowsvistastyle.dll translations/qtbase_cs.qm; do
  [ -f "$DIR/$f" ] || missing="$missing $f"
done
if [ $rc = 0 ] && [ -z "$missing" ] && [ -n "$(links)" ]; then
  pass "install /S: the programs, Qt's plugins and texts, the licence, the uninstaller, $(links | sed "s|$WINEPREFIX/||")"
else fail "install /S: exit $rc, missing:${missing:- none}, Start-menu entry: $(links)"; fi
# Every file of the portable folder is installed, and the same bytes.
differ=$(cd "$WIN_BUILD/brenta" && find . -type f | while read -r f; do cmp -s "$f" "$DIR/$f" || echo "$f"; done)
[ -z "$differ" ] && pass "install /S: every file of the zip's folder, the same bytes" ||
  fail "install /S: files not as in the zip's folder: $differ"

export LC_ALL=en_US.UTF-8
wine "$DIR/brenta-cli.exe" --help >"$WORK/help.out" 2>"$WORK/help.err"; rc=$?
if [ $rc = 0 ] && tr -d '\r' <"$WORK/help.out" | grep -q 'Exit codes: 0 done'; then
  pass "installed brenta-cli.exe --help: exit 0 and the usage"
else fail "installed brenta-cli.exe --help: exit $rc, $(head -c 500 "$WORK/help.out" "$WORK/help.err")"; fi

wine "$DIR/uninstall.exe" /S >"$WORK/uninstall.log" 2>&1; rc=$?
# The uninstaller runs on from a copy of itself in the temporary folder.
wineserver -w
left=$( [ -d "$DIR" ] && find "$DIR" | sed "s|$WINEPREFIX/||")
if [ $rc = 0 ] && [ -z "$left" ] && [ -z "$(links)" ] &&
   ! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\brenta' >/dev/null 2>&1; then
  pass "uninstall /S: the folder, the Start-menu entry and the entry in the list of programs are gone"
else fail "uninstall /S: exit $rc, left: $left $(links)"; fi
finish
