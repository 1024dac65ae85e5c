// What the program knows of the connected panel in this run: which panel it
// is (the GSM module's IMEI, once asked) and the bytes of the *.cfg blocks
// last read from the panel or written to it and accepted, byte by byte with
// a "known" flag. A port change, a lost port or a new port
// search forgets it all: another panel may answer there.
//
// "ulož změny" writes only the write chunks (panel/cfgplan.h, the cutting of
// a restore) whose known bytes differ from what the pages show; a chunk with
// a byte never read is not written.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "panel/cfgplan.h"

class KnownPanel {
 public:
  KnownPanel();

  // The panel holds `bytes` from `address` on. Bytes outside the blocks of a
  // *.cfg file are not kept; bytes of two blocks at once (the wired block's
  // last 10 bytes are the outputs block's first ones) are kept in both.
  void Record(uint32_t address, std::span<const uint8_t> bytes);

  // Forgets everything, the panel's identity included.
  void Forget();

  // The panel's IMEI and firmware as it answered them; empty until asked.
  void SetIdentity(const QString& imei, const QString& firmware) {
    imei_ = imei;
    firmware_ = firmware;
  }
  const QString& imei() const { return imei_; }
  const QString& firmware() const { return firmware_; }

  // Whether every byte of `length` bytes from `address` is known.
  bool Knows(uint32_t address, uint32_t length) const;
  // Whether any byte is known.
  bool knowsAny() const { return knownCount_ > 0; }

  // `cfgImage` (a whole *.cfg image) with every byte the panel is known to
  // hold put in its place; the bytes not known stay as they are ("porovnej"
  // with the panel: what was never read compares equal).
  QByteArray Over(const QByteArray& cfgImage) const;

  // Known bytes of `block` (its slice's size); bytes not known are 0.
  std::span<const uint8_t> Block(CfgSliceIndex block) const { return bytes_[block]; }
  bool Known(CfgSliceIndex block, int offset) const { return known_[block][size_t(offset)] != 0; }

 private:
  std::array<std::vector<uint8_t>, kCfgSliceCount> bytes_;
  std::array<std::vector<uint8_t>, kCfgSliceCount> known_;
  int knownCount_ = 0;
  QString imei_;
  QString firmware_;
};

// One chunk of "ulož změny": the block it belongs to and the chunk.
struct ChangeChunk {
  CfgSliceIndex block;
  CfgChunk chunk;
};

struct ChangesPlan {
  std::vector<ChangeChunk> write;  // changed chunks with every byte known, in restore order
  int skipped = 0;                 // write chunks with a byte never read (not written, changed or not)
};

// Bytes of a *.cfg image (kCfgFileSize) as the panel ends up holding them
// after a whole restore: where two blocks share addresses, the block sent
// later decides (the outputs block's first bytes over the wired block's
// last ones).
QByteArray AsWritten(const QByteArray& cfgImage);

// The chunks of `cfgImage` (what the pages would write now, kCfgFileSize
// bytes) to write so that the panel holds it, as far as `known` tells. The
// image is taken as AsWritten() gives it: a chunk over addresses a later
// block shares carries the later block's bytes there, and is chosen for
// its own bytes only (the later block's chunk is chosen for the shared ones).
ChangesPlan PlanChanges(const KnownPanel& known, const QByteArray& cfgImage);
