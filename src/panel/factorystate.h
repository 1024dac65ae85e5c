// The factory state: the whole settings image the pages hold in a new window,
// before anything is read from a panel or loaded from a file. The pages with
// default names write theirs from here when they are created (inputs "zona 0"
// …, PCO texts "x", exit delays of 20 s, ring length 15 s, users "???1" with
// code "vvvv", every phone number "x"); the basic settings and the outputs
// start from their dialog tables' edits (PCO number "x", outputs "rele1" and
// "rele2" on for 10 and 0 s), which this state repeats and tst_factorystate
// holds to. Everything else is zero.
//
// "Differs from the factory state" is the rule of the printed report's rows
// in use and of the comparison with the factory state. The default names are
// texts of the string table, so the state depends on the language.
#pragma once

#include <QByteArray>
#include <cstdint>

#include "panel/language.h"
#include "panel/memorymap.h"

// The whole image (a settings file's bytes) with the defaults in `language`.
QByteArray FactoryState(TextLanguage language = CurrentLanguage());

// Writes the defaults of `block`'s page into `image` (that block's image),
// in the current language; bytes that have no default are left as they are.
void WriteFactoryDefaults(MemBlockId block, uint8_t* image);

// The factory state as `cfgImage` would hold it: where a field of
// `cfgImage` reads as the other language's default (a file made in the
// other language), the state has that default there. The comparison with
// the factory state takes this side, so that "zona 5" and "zone 5" are both
// the factory name.
QByteArray FactoryStateFor(const QByteArray& cfgImage);
