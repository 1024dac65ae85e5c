#include "panel/keypadblock.h"

#include "panel/rowfields.h"
#include "panel/text8.h"

namespace keypad {

namespace {

bool ValidUser(int user) { return user >= 0 && user < kUsers; }

}  // namespace

std::array<Piece, 3> GroupPieces(int group) {
  const int names = kNameOffset + kNameSize * kRows * group;
  const int subsystems = kSubsystemOffset + kRows * group;
  const int codes = kCodeOffset + kCodeSize * kRows * group;
  return {{
      {kBaseAddress + uint32_t(names), names, kNameSize * kRows},
      {kBaseAddress + uint32_t(subsystems), subsystems, kRows},
      {kBaseAddress + uint32_t(codes), codes, kCodeSize * kRows},
  }};
}

QString GroupItemText(int group) {
  return QStringLiteral("%1 - %2").arg(kRows * group + 1).arg(kRows * group + kRows);
}

User LoadUser(const uint8_t* image, int user) {
  User u;
  if (!ValidUser(user)) return u;
  u.name = DecodeText8(image + kNameOffset + kNameSize * user, kNameSize);
  u.subsystem = ComboItemIndex(image[kSubsystemOffset + user], kSubsystemItems);
  u.code = DecodeText8(image + kCodeOffset + kCodeSize * user, kCodeSize);
  return u;
}

void StoreUser(uint8_t* image, int user, const User& values) {
  if (!ValidUser(user)) return;
  StoreText8(image + kNameOffset + kNameSize * user, kNameSize, values.name);
  image[kSubsystemOffset + user] = ComboIndexByte(values.subsystem);
  StoreText8(image + kCodeOffset + kCodeSize * user, kCodeSize, values.code);
}

void WriteDefaults(uint8_t* image, const QString& namePrefix) {
  for (int u = 0; u < kUsers; ++u)
    StoreUser(image, u, {namePrefix + QString::number(u + 1), 0, QStringLiteral("vvvv")});
}

}  // namespace keypad
