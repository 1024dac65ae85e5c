// The block images: program-wide copies of the panel's memory areas, one per
// page, byte-identical to the panel's bytes, to the payloads that carry them
// and to the page's slice of a *.cfg file. All start zeroed.
#pragma once

#include <cstdint>

struct BlockImages {
  static constexpr int kBasicSize = 26;
  static constexpr int kWiredModuleSize = 2410;
  static constexpr int kWiredSize = 17 * kWiredModuleSize;  // 40970
  static constexpr int kWirelessGroupSize = 1488;
  static constexpr int kWirelessSize = 4 * kWirelessGroupSize;  // 5952
  static constexpr int kOutputsSize = 564;
  static constexpr int kNumbersSize = 28928;
  static constexpr int kSubsystemsSize = 4936;
  static constexpr int kKeypadSize = 10496;
  static constexpr int kCountersSize = 132;

  uint8_t basic[kBasicSize] = {};
  uint8_t wired[kWiredSize] = {};
  uint8_t wireless[kWirelessSize] = {};
  uint8_t outputs[kOutputsSize] = {};
  uint8_t numbers[kNumbersSize] = {};
  uint8_t subsystems[kSubsystemsSize] = {};
  uint8_t keypad[kKeypadSize] = {};
  uint8_t counters[kCountersSize] = {};
};

BlockImages& Images();

// Zeroes every image (tests).
void ResetImages();
