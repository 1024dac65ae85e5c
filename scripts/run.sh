#!/bin/bash
# Installs what is missing, builds brenta and starts it. Without arguments the
# simulated panel, holding its demonstration house (named zones, detectors,
# outputs, numbers, subsystems, users and a history), runs on a
# pseudo-terminal and brenta finds it there; it stops when brenta closes. With
# --real, brenta starts alone and searches the machine's serial ports for a
# real panel.
set -e
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENTA_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target brenta brenta-sim

launch() {
  if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    echo "no display: running under xvfb-run" >&2
    xvfb-run -a "$@"
  else
    "$@"
  fi
}

if [ "$1" = "--real" ]; then
  launch ./build/src/brenta
  exit
fi

LINK=$(mktemp)
./build/sim/brenta-sim --link "$LINK" </dev/null >/dev/null &
SIM=$!
trap 'kill $SIM 2>/dev/null; rm -f "$LINK"' EXIT
for _ in $(seq 50); do [ -s "$LINK" ] && break; sleep 0.1; done
BRENTA_PORTS=$(cat "$LINK") launch ./build/src/brenta
