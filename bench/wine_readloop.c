/* A bare Win32 serial read loop, for bench/wine_cpu.sh: what reading a
 * paced line costs under Wine without brenta around it.
 *   wine_readloop.exe COMn COUNT blocking|overlapped [GAP_MS]
 * 19200 8N1 and a read that ends GAP_MS (default 5) after the line went
 * quiet, as brenta's port reads; writes one byte (the
 * pacer's start), then reads 256-byte chunks until COUNT bytes came and
 * prints how many reads that took. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  char name[64];
  snprintf(name, sizeof name, "\\\\.\\%s", argv[1]);
  const long want = atol(argv[2]);
  const int overlapped = strcmp(argv[3], "overlapped") == 0;
  HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                         overlapped ? FILE_FLAG_OVERLAPPED : 0, NULL);
  if (h == INVALID_HANDLE_VALUE) return 1;
  DCB dcb = {0};
  dcb.DCBlength = sizeof dcb;
  GetCommState(h, &dcb);
  dcb.BaudRate = 19200;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  SetCommState(h, &dcb);
  COMMTIMEOUTS t = {0};
  t.ReadIntervalTimeout = argc > 4 ? atoi(argv[4]) : 5;
  SetCommTimeouts(h, &t);
  OVERLAPPED ov = {0};
  ov.hEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
  DWORD n = 0;
  if (!WriteFile(h, "R", 1, NULL, &ov) && GetLastError() != ERROR_IO_PENDING) return 1;
  GetOverlappedResult(h, &ov, &n, TRUE);
  long got = 0, reads = 0;
  char buf[256];
  while (got < want) {
    n = 0;
    if (overlapped) {
      ResetEvent(ov.hEvent);
      if (!ReadFile(h, buf, sizeof buf, NULL, &ov) && GetLastError() != ERROR_IO_PENDING) return 1;
      if (!GetOverlappedResult(h, &ov, &n, TRUE)) return 1;
    } else if (!ReadFile(h, buf, sizeof buf, &n, NULL)) {
      return 1;
    }
    got += (long)n;
    ++reads;
  }
  printf("%ld bytes in %ld reads\n", got, reads);
  return 0;
}
