/*
 * Holds the program's single set of block images and finds a block's bytes in it.
 */
#include "panel/blockimages.h"

static BlockImages g_images;

BlockImages& Images() { return g_images; }

// Assigns in place, so pointers from ImageOf into this set stay valid and see zeroes.
void ResetImages() { g_images = BlockImages(); }

uint8_t* ImageOf(BlockImages& images, MemBlockId block) {
  switch (block) {
    case kMemBasic:
      return images.basic;
    case kMemWired:
      return images.wired;
    case kMemWireless:
      return images.wireless;
    case kMemOutputs:
      return images.outputs;
    case kMemNumbers:
      return images.numbers;
    case kMemSubsystems:
      return images.subsystems;
    case kMemKeypad:
      return images.keypad;
    case kMemCounters:
    case kMemBlockCount:
      break;
  }
  return images.counters;
}
