// The firmware a panel of the book last answered, kept beside its
// configurations as "<panel folder>/firmware.txt" (one line, UTF-8), so
// that a paper printed later, by the window or by brenta-cli, names it as
// the panel said it. A *.cfg file does not hold it.
#pragma once

#include <QString>

// The line longer answers are cut to.
constexpr int kMaxFirmwareLength = 200;

QString FirmwarePath(const QString& root, const QString& imei);

// Keeps `firmware` for panel `imei` (the panel's folder must exist); an
// unchanged one is not written again. Empty firmware keeps nothing. False
// with the reason in *error.
bool KeepFirmware(const QString& root, const QString& imei, const QString& firmware, QString* error);

// What KeepFirmware kept; empty when nothing (or nothing readable).
QString KeptFirmware(const QString& root, const QString& imei);
