#!/usr/bin/env python3
# A line at a serial pace on a pseudo-terminal, for bench/wine_cpu.sh:
#   pace.py BAUD COUNT
# prints the terminal's path, waits for a line on its input, then for one
# byte from the terminal (the reader is there), then writes COUNT bytes at
# BAUD (10 bits a byte), the bytes that are due every millisecond.
import os, sys, termios, time, tty
baud, count = int(sys.argv[1]), int(sys.argv[2])
master, slave = os.openpty()
tty.setraw(slave)
path = os.ttyname(slave)
# The slave stays open here too: a read from the master side fails while
# nobody holds it.
print(path, flush=True)
sys.stdin.readline()
os.read(master, 1)
start = time.monotonic()
sent = 0
block = bytes(range(256)) * 4
while sent < count:
    due = min(count, int((time.monotonic() - start) * baud / 10))
    while sent < due:
        sent += os.write(master, block[: min(due - sent, len(block))])
    time.sleep(0.001)
time.sleep(1)
