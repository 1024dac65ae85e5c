// The demonstration panel: a small family house with its zones, detectors,
// outputs, phone numbers, subsystems, keypad users, counters and history,
// so that brenta shows readable Czech names against the simulated panel.
// Every byte the house does not use keeps the panel's factory value.
#pragma once

#include <QByteArray>
#include <QList>

class SimModel;

// The whole memory (SimModel::kMemorySize bytes) as it leaves the factory:
// every block holds what the pages show before anything was read or typed,
// stored by the pages' own block rules; everything else is zero.
QByteArray FactoryMemory();

// FactoryMemory() with the house filled in.
QByteArray DemoMemory();

// The house's history records, oldest first, as the panel sends them
// (Windows-1250 text, no terminator).
QList<QByteArray> DemoHistory();

// Loads DemoMemory() and DemoHistory() into `model`.
void FillDemo(SimModel& model);
