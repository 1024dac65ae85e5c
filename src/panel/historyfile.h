// History records and *.hst files: 8-bit text, one record per line.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The text of a history frame whose payload of `length` bytes starts at
// `payload`: up to the first zero byte. Empty for a frame without payload.
QString HistoryRecord(const uint8_t* payload, uint32_t length);

// Bytes of a *.hst file holding `history`: each character as its
// Windows-1250 byte, no terminator.
QByteArray HistoryFileBytes(const QString& history);

// The history a *.hst file holds: its bytes up to the first zero byte.
QString HistoryFromFile(const QByteArray& bytes);
