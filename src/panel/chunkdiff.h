// Which write chunks carry a changed byte: the chunks of a block exactly as
// a restore cuts it (link/cfgplan.h, CfgChunks with CfgDirection::kWrite),
// kept when their bytes differ between two images. Writing only these
// chunks to a panel that holds the first image leaves it as a whole restore
// of the second would.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

#include "panel/cfgplan.h"

// Write chunks of each slice of a *.cfg file, in file order.
using CfgChunkPlan = std::array<std::vector<CfgChunk>, kCfgSliceCount>;

// The chunks of `block` whose bytes differ between `a` and `b`, two images
// of the block's slice (the slice's size each), in write order.
std::vector<CfgChunk> ChangedChunks(CfgSliceIndex block, const uint8_t* a, const uint8_t* b);

// Every write chunk of a whole restore.
CfgChunkPlan FullWritePlan();

// The chunks of two *.cfg images (kCfgFileSize bytes each) that differ. A
// chunk that also writes bytes of a block sent later (the wired block's
// last 10 bytes are the outputs block's first ones) brings along that
// block's chunks over the same addresses, so the later block decides those
// bytes as in a whole restore. Images too short give an empty plan.
CfgChunkPlan ChangedPlan(const QByteArray& oldImage, const QByteArray& newImage);

// Chunks in a plan.
int ChunkCount(const CfgChunkPlan& plan);
