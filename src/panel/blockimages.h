// The block images: program-wide copies of the panel's memory areas, one per
// page, byte-identical to the panel's bytes, to the payloads that carry them
// and to the page's slice of a *.cfg file. All start zeroed.
#pragma once

#include <cstdint>

#include "panel/memorymap.h"

struct BlockImages {
  static constexpr int kBasicSize = memmap::kBasic.size;
  static constexpr int kWiredModuleSize = memmap::kWired.units().unitSize;
  static constexpr int kWiredSize = memmap::kWired.size;
  static constexpr int kWirelessGroupSize = memmap::kWireless.units().unitSize;
  static constexpr int kWirelessSize = memmap::kWireless.size;
  static constexpr int kOutputsSize = memmap::kOutputs.size;
  static constexpr int kNumbersSize = memmap::kNumbers.size;
  static constexpr int kSubsystemsSize = memmap::kSubsystems.size;
  static constexpr int kKeypadSize = memmap::kKeypad.size;
  static constexpr int kCountersSize = memmap::kCounters.size;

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

// The image of `block` in `images`.
uint8_t* ImageOf(BlockImages& images, MemBlockId block);

// Zeroes every image (tests).
void ResetImages();
