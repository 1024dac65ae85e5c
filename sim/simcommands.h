// Control commands of brenta-sim, one per line on its standard input.
#pragma once

#include <QString>

class SimPanel;

// Text of `--help` describing the commands.
QString SimCommandHelp();

// Carries out one command line. The line is taken as Latin-1, so the texts
// of "wrl" and "history add" reach the panel byte for byte. Returns "ok" or "error: <reason>" (one
// line); sets *quit for "quit". Empty lines and lines starting with '#'
// return an empty text and do nothing.
QString RunSimCommand(SimPanel& panel, const QString& line, bool* quit);
