#include "panel/blockimages.h"

static BlockImages g_images;

BlockImages& Images() { return g_images; }

void ResetImages() { g_images = BlockImages(); }
