// The firmware a panel of the book last answered, kept beside its
// configurations as "<panel folder>/firmware-COMPUTER.txt" (one line,
// UTF-8), so that a paper printed later, by the window or by brenta-cli,
// names it as the panel said it. A *.cfg file does not hold it. Each
// computer writes only its own file (a shared book is never written by two
// computers); the newest of them holds, an earlier "firmware.txt" among
// them.
#pragma once

#include <QString>

// The line longer answers are cut to.
constexpr int kMaxFirmwareLength = 200;

// This computer's file for panel `imei`; empty when `imei` is not an IMEI.
QString FirmwarePath(const QString& root, const QString& imei);

// Keeps `firmware` for panel `imei` (the panel's folder must exist); an
// unchanged one is not written again. Empty firmware keeps nothing. False
// with the reason in *error.
bool KeepFirmware(const QString& root, const QString& imei, const QString& firmware, QString* error);

// The newest firmware any computer kept; empty when nothing (or nothing readable).
QString KeptFirmware(const QString& root, const QString& imei);
