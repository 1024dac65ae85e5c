/*
 * Turns the field tables and raw bytes into the text a person reads. FullLabel joins the page,
 * unit, row and field labels and keeps the result per thread; ValueText picks the wording by the
 * field's kind and leaves plain texts, numbers, codes and times to FieldEditText. Wording comes
 * from the string table by id, often as a base id plus an index, so the order of the strings there
 * matters.
 */
#include "panel/fieldtext.h"

#include <QHash>
#include <QStringList>
#include <utility>

#include "panel/fieldvalue.h"
#include "panel/keypadblock.h"
#include "panel/language.h"
#include "panel/paneltext.h"
#include "panel/rowfields.h"

namespace {

// String ids.
constexpr int kModuleText = 276;
constexpr int kUsersText = 280;
constexpr int kWirelessGroupTexts = 160;  // "wireless 0 - 15" ... "wireless 48 - 63"
constexpr int kYes = 284;
constexpr int kNo = 285;
constexpr int kNone = 286;
constexpr int kMasked = 287;
constexpr int kSeparator = 288;  // " › "

// Wired modules on the phone numbers page's module address list.
constexpr int kWiredModules = memmap::kWired.units().count;

QString Numbered(int labelId, int number) { return PanelLabel(labelId) + QLatin1Char(' ') + QString::number(number); }

}  // namespace

QString PageLabel(MemBlockId block) { return PanelLabel(FieldsOf(block).pageLabelId); }

QString UnitLabel(MemBlockId block, int run, int unit) {
  switch (FieldsOf(block).units[run]) {
    case UnitNaming::kNone:
      return {};
    case UnitNaming::kModule:
      return Numbered(kModuleText, unit);
    case UnitNaming::kWirelessGroup:
      return PanelLabel(kWirelessGroupTexts + unit);
    case UnitNaming::kModuleAddress:
      // Addresses past the wired modules count on into the wireless groups: with modules 0 to 16,
      // unit 17 gives string 160 and unit 20 string 163.
      return unit < kWiredModules ? Numbered(kModuleText, unit)
                                  : PanelLabel(kWirelessGroupTexts + unit - kWiredModules);
    case UnitNaming::kUserGroup:
      return PanelLabel(kUsersText) + QLatin1Char(' ') + keypad::GroupItemText(unit);
  }
  return {};
}

QString RowLabel(MemBlockId block, const Field& field, int unit, int row) {
  const BlockFields& t = FieldsOf(block);
  if (t.rowLabelId == 0) return {};
  // Keypad users count on over the groups of 16: row 6 of unit 1 is 1 + 6 + 1 * 16, user 23. On
  // the other pages each unit starts again at firstRow.
  return Numbered(t.rowLabelId, t.firstRow + row + (t.rowsRunOn ? unit * field.count : 0));
}

QString FieldLabel(const Field& field) { return PanelLabel(field.labelId); }

QString FullLabel(MemBlockId block, const Field& field, int unit, int row) {
  // A page names its controls again at every show, and a walk shows unit
  // after unit: each label is put together once per language. The fields
  // are tables that live as long as the program, so their addresses name
  // them, and there are as many labels as places in the panel at most.
  using Key = std::pair<const Field*, quint64>;
  thread_local QHash<Key, QString> made;
  // Row, unit, block and language each have their own bits of the key; the unsigned casts keep a
  // negative number from spilling into the bits above it.
  const Key key{&field, quint64(quint32(row)) | quint64(quint16(unit)) << 32 | quint64(quint8(block)) << 48 |
                            quint64(quint8(CurrentLanguage())) << 56};
  if (const auto found = made.constFind(key); found != made.constEnd()) return *found;
  QStringList parts{PageLabel(block), UnitLabel(block, field.run, unit), RowLabel(block, field, unit, row),
                    FieldLabel(field)};
  // Null and empty strings compare equal in Qt, so this drops both kinds of missing part and no
  // separator stands alone. A basic page label is left with page and field.
  parts.removeAll(QString());
  return *made.insert(key, parts.join(PanelStr(kSeparator)));
}

QString MaskedText() { return PanelStr(kMasked); }

QString BitListText(const uint8_t* mask, int bytes, int first) {
  QStringList numbers;
  // One byte 0x29 has bits 0, 3 and 5 set, so with `first` 1 it reads "1, 4, 6".
  for (int bit = 0; bit < 8 * bytes; ++bit)
    if (MaskBit(mask, bit)) numbers << QString::number(first + bit);
  return numbers.isEmpty() ? PanelLabel(kNone) : numbers.join(QStringLiteral(", "));
}

QString ItemText(FieldItems items, int value) {
  constexpr int kSubsystems = 64;
  // 0 stands for "no item text"; such a value ends up in decimal below.
  int id = 0;
  switch (items) {
    case FieldItems::kNone:
      break;
    case FieldItems::kLedMode: {
      // Values 0-3 are the buttons "podsystém 0 aktivní", "upozornění",
      // "watch dog pro zdroj", "aktivace / deaktivace".
      constexpr int kIds[] = {66, 67, 69, 68};
      if (value >= 0 && value < 4) id = kIds[value];
      break;
    }
    case FieldItems::kWiredMode:
      if (value >= 0 && value < ItemCount(items)) id = 93 + value;
      break;
    case FieldItems::kWirelessMode:
      if (value >= 0 && value < ItemCount(items)) id = 122 + value;
      break;
    case FieldItems::kWiredSubsystem:
    case FieldItems::kWirelessSubsystem:
    case FieldItems::kKeypadSubsystem:
      // Only 64 has a text of its own, a different one for each page; subsystems 0 to 63 read as
      // their number.
      if (value == kSubsystems)
        id = items == FieldItems::kWiredSubsystem ? 197 : items == FieldItems::kWirelessSubsystem ? 126 : 258;
      break;
    case FieldItems::kActivation:
      // Joined without a space, unlike the row labels made from the same string 164.
      if (value >= 0 && value < kSubsystems) return PanelLabel(164) + QString::number(value);
      if (value == kSubsystems) id = 197;
      if (value == kSubsystems + 1) id = 165;
      break;
  }
  if (id != 0) return PanelLabel(id);
  return QString::number(value);
}

QString ValueText(const Field& f, const uint8_t* at, int row, bool showMasked) {
  switch (f.kind) {
    case FieldKind::kSecret:
      // With showMasked false the code comes out in the clear, so the caller decides who may see
      // it.
      return showMasked ? MaskedText() : FieldEditText(f, at);
    case FieldKind::kFlagByte:
    case FieldKind::kFlagBit:
      return PanelLabel(FieldTicked(f, at, row) ? kYes : kNo);
    case FieldKind::kZoneList:
      return BitListText(at, f.size, f.firstBit);
    case FieldKind::kCombo:
      return ItemText(f.items, at[0]);
    default:
      // Texts, numbers, codes and times read as their edits show them.
      return FieldEditText(f, at);
  }
}

QString BlockValueText(MemBlockId block, const Field& field, const uint8_t* image, int unit, int row,
                       bool showMasked) {
  // `image` is the block's own image: the block's file offset isn't added here, as the merge does
  // for a whole file.
  return ValueText(field, image + FieldsOf(block).OffsetOf(field, unit, row), row, showMasked);
}
