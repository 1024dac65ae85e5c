# Sourced by the tests that run the Windows build under Wine.
#   WIN_BUILD  the Windows build folder (build-win/ of scripts/windows.sh)
#   WORK       this test's folder under the Linux build tree
# A test without Wine or without the Windows build ends with 77 (skipped).
set -u
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; FAILED=$((FAILED + 1)); }
pass() { echo "ok: $*"; }
FAILED=0
command -v wine >/dev/null && command -v wineboot >/dev/null && command -v wineserver >/dev/null ||
  skip "no Wine (wine, wineboot, wineserver)"
[ -n "${WIN_BUILD:-}" ] && [ -f "$WIN_BUILD/brenta/brenta-cli.exe" ] ||
  skip "no Windows build at ${WIN_BUILD:-?} (bash scripts/windows.sh --tests)"
mkdir -p "$WORK"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

# make_prefix DIR: a Wine prefix of this test's own, with Wine's fonts (Qt
# falls back to a serif font without them). The prefix wineboot makes is
# made once per build tree (base-prefix beside the tests' folders, under a
# lock) and each test's prefix is a copy of it whose programs, libraries and
# fonts are hard links: about 700 MB and half a minute of wineboot once
# instead of for every test. Wine replaces its registry files when it saves
# them and never writes into those binaries; every other file is a real
# copy, so a test that writes one changes nobody else's. Kept between runs;
# a prefix left half-made by a killed run is made again.
make_prefix() {
  local base
  base=$(dirname "$WORK")/base-prefix
  (
    flock 9
    if [ ! -f "$base/.made" ]; then
      rm -rf "$base"
      local t0=$(date +%s.%N)
      WINEPREFIX=$base wineboot --init >/dev/null 2>&1 || { echo "wineboot --init failed"; exit 1; }
      WINEPREFIX=$base wineserver -w
      rm -f "$base/wineserver"
      mkdir -p "$base/drive_c/windows/Fonts"
      cp /usr/share/wine/fonts/*.ttf "$base/drive_c/windows/Fonts/" 2>/dev/null || true
      chmod 700 "$base"
      touch "$base/.made"
      echo "base prefix made in $(echo "$(date +%s.%N) - $t0" | bc) s"
    fi
  ) 9>"$base.lock" || exit 1
  export WINEPREFIX=$1
  if [ ! -f "$WINEPREFIX/.made" ]; then
    rm -rf "$WINEPREFIX"
    cp -al "$base" "$WINEPREFIX"
    rm -f "$WINEPREFIX/.made"
    find "$WINEPREFIX" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
      -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.tlb' -o -iname '*.nls' -o -iname '*.ttf' \) \
      -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
    # The window keeps the panel's password in the prefix's Credential Manager.
    chmod 700 "$WINEPREFIX"
    touch "$WINEPREFIX/.made"
  fi
}

# start_sim [ARGS...]: brenta-sim on a pseudo-terminal (SIM_PTY), its control
# commands through sim_cmd; COM5 of the prefix is mapped onto that terminal
# (wineserver reads the port table when it starts).
start_sim() {
  coproc SIM { exec "$SIM_EXE" "$@" 2>>"$WORK/sim.err"; }
  SIM_PID=$SIM_PID
  read -r -t 10 SIM_PTY <&"${SIM[0]}" || { echo "brenta-sim did not start"; exit 1; }
  case $SIM_PTY in /dev/pts/*) ;; *) echo "brenta-sim printed no pty: $SIM_PTY"; exit 1 ;; esac
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$SIM_PTY" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  export BRENTA_PORTS=COM5
}
sim_cmd() {
  local answer
  echo "$*" >&"${SIM[1]}"
  read -r -t 10 answer <&"${SIM[0]}"
  [ "$answer" = ok ] || { echo "brenta-sim said to '$*': $answer"; exit 1; }
}
stop_sim() {
  [ -n "${SIM_PID:-}" ] || return 0
  echo quit >&"${SIM[1]}" 2>/dev/null
  wait "$SIM_PID" 2>/dev/null
  SIM_PID=
}
finish() {
  stop_sim
  wineserver -k 2>/dev/null
  [ "$FAILED" = 0 ] || { echo "$FAILED case(s) failed"; exit 1; }
  echo "all cases passed"
  exit 0
}
trap 'stop_sim; wineserver -k 2>/dev/null' EXIT
