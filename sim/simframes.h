// Byte-level building blocks of the panel's answers: response frames, the
// learnt-code line, line noise, the clock record and seeded memory contents.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <array>
#include <cstdint>
#include <optional>

#include "link/frame.h"

// A response to `request`: its password bytes, command and address echoed,
// `status` in byte 14, the length field = payload size, and the payload
// section when the payload is not empty.
QByteArray ResponseFrame(const RequestHeader& request, uint8_t status, const QByteArray& payload);

// Offsets of the two checksums inside a frame built by ResponseFrame.
constexpr int kHeaderChecksumOffset = 15;
inline int PayloadChecksumOffset(const QByteArray& frame) { return int(frame.size()) - 2; }
bool FrameHasPayload(const QByteArray& frame);

// A history record frame as the panel sends it on its own, while it answers
// `request`: command 9, address 0, status 'a', `request`'s password echoed,
// and the record with its terminating zero as the payload (the same frame as
// an answer to the tool's history request, which asks at address 0).
QByteArray HistoryRecordFrame(const RequestHeader& request, const QByteArray& record);

// "WRL: " + code + "\r\n".
QByteArray LearntCodeLine(const QByteArray& code);

// `count` bytes of line noise. None of them is 0xAA or 'W', so none can be
// taken for the start of a frame or of a text line.
QByteArray NoiseBytes(int count);

// `count` bytes of a line gone bad: a fixed pseudo-random sequence with
// start bytes and 'W' among them, so a parser keeps taking them for the
// start of frames and lines, though none makes a whole one.
QByteArray GarbageBytes(int count);

// The header of `frame` announcing `length` payload bytes, its checksum made
// to match.
QByteArray AnnouncingHeader(const QByteArray& frame, uint32_t length);

// `count` bytes from a fixed pseudo-random sequence chosen by `seed`.
QByteArray SeedBytes(uint64_t seed, int count);

// The clock as the panel reports it: day, month, year - 2000, hour, minute,
// second (the year wraps modulo 256).
std::array<uint8_t, 6> ClockReadBytes(const QDateTime& time);

// The clock as the tool sets it: year - 2000, month, day, hour, minute,
// second. Empty when the six bytes name no valid local time.
std::optional<QDateTime> ClockFromWriteBytes(const uint8_t bytes[6]);
