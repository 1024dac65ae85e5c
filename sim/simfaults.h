// Faults the simulated panel shows on demand. Each one is used up by the
// answer it spoils; `silence` counts requests.
#pragma once

struct SimFaults {
  int silence = 0;                  // the next N requests get no answer and are not carried out
  bool wrongPassword = false;       // the next answer says 'h' whatever the password
  bool badHeaderChecksum = false;   // the next answer's first header checksum is off by one
  bool badPayloadChecksum = false;  // the next frame with a payload has its checksum off by one
  int shortBy = 0;                  // the next answer with a payload carries N bytes fewer than due
  int longBy = 0;                   // the next answer with a payload carries N bytes more than due
  int noise = 0;                    // N noise bytes go out before the next answer
  int pauseMs = 0;                  // the next answer stops for this long inside its first header
  int trickleGapMs = 0;             // the next answer goes out one byte at a time, this far apart
};
