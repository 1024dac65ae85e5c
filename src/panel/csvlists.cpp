#include "panel/csvlists.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <vector>

#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "panel/numbers.h"
#include "panel/paneltext.h"
#include "panel/rowfields.h"
#include "panel/text8.h"

// Reasons of the bad-row report (the string table).
constexpr int kStrCodeCharOutside = 222;
constexpr int kStrCharOutside = 223;
constexpr int kStrTooLong = 224;
constexpr int kStrOutOfRange = 225;
constexpr int kStrUnknownZone = 226;
constexpr int kStrTimeOutOfRange = 227;
constexpr int kStrUnknownItem = 228;
constexpr int kStrUnreadable = 229;
constexpr int kStrNoClosingQuote = 235;
constexpr int kStrNoHeader = 236;
constexpr int kStrColumnTwice = 237;
constexpr int kStrMissingColumn = 238;
constexpr int kStrRowOutOfRange = 239;
constexpr int kStrSameRow = 299;

namespace {

// String ids of the row number columns.
constexpr int kModuleText = 276;  // "modul"
constexpr int kNumberPlace = 199; // "pořadí": the place in the number list, the number itself is "číslo"
constexpr int kSeparator = 288;   // " › "
constexpr int kYes = 284;
constexpr int kNo = 285;

// A column that numbers the rows: its label and the numbers it takes.
struct KeyColumn {
  int labelId;
  int first;
  int last;
};

// A list: the block, the columns that number its rows, and its fields.
// Row index p = the row numbers read as one number (for the wired inputs
// module · 16 + input), counted from 0.
struct ListLayout {
  MemBlockId block;
  std::vector<KeyColumn> keys;
  std::vector<const char*> fields;  // names in the field table, in column order
  int rows;                         // rows of the list
};

ListLayout LayoutOf(CsvList list) {
  switch (list) {
    case CsvList::kNumbers:
      return {kMemNumbers, {{kNumberPlace, 1, 256}},
              {"number", "ringLength", "activation", "ringCount", "systemSms", "ringZones", "smsZones"}, 256};
    case CsvList::kUsers:
      return {kMemKeypad, {{281, 1, 256}}, {"name", "subsystem", "code"}, 256};
    case CsvList::kWired:
      return {kMemWired, {{kModuleText, 0, 16}, {277, 0, 15}},
              {"name", "pcoText", "restText", "pulse", "entryDelay", "mode", "subsystem", "alarm", "h24", "silent",
               "nullAd", "restSms"},
              17 * 16};
    case CsvList::kWireless:
      return {kMemWireless, {{277, 0, 63}},
              {"name", "pcoText", "entryDelay", "mode", "subsystem", "alarm", "h24", "silent", "nullAd", "code"},
              64};
    case CsvList::kSubsystems:
      return {kMemSubsystems, {{164, 0, 63}}, {"name", "exitDelay", "programFrom", "programTo", "programEnabled"},
              64};
  }
  return {};
}

// A value column: a field, in the row's unit or (the numbers' zone masks)
// in a fixed module address.
struct ValueColumn {
  QString header;
  const Field* field;
  int unit;  // -1: the unit of the row
};

std::vector<ValueColumn> ValueColumns(CsvList list, bool withCodes) {
  const ListLayout layout = LayoutOf(list);
  const BlockFields& table = FieldsOf(layout.block);
  std::vector<ValueColumn> columns;
  for (const char* name : layout.fields) {
    const Field* f = FindField(layout.block, name);
    if (f == nullptr) continue;
    if (f->kind == FieldKind::kSecret && !withCodes) continue;
    const MemRun& run = table.runOf(*f);
    // The numbers' zone masks: one column per module address.
    if (layout.block == kMemNumbers && f->run > 0) {
      for (int unit = 0; unit < run.count; ++unit)
        columns.push_back({UnitLabel(layout.block, f->run, unit) + PanelStr(kSeparator) + FieldLabel(*f), f, unit});
    } else {
      columns.push_back({FieldLabel(*f), f, -1});
    }
  }
  return columns;
}

// Position of row index `p` of column `c` in a block image.
int PlaceOf(const BlockFields& table, const ValueColumn& c, int p) {
  const int unit = c.unit >= 0 ? c.unit : p / c.field->count;
  const int row = p % c.field->count;
  return table.OffsetOf(*c.field, unit, row);
}

int RowOf(const ValueColumn& c, int p) { return p % c.field->count; }

// Row numbers of index p, one per key column.
std::vector<int> KeyValues(const ListLayout& layout, int p) {
  if (layout.keys.size() == 2) return {layout.keys[0].first + p / 16, layout.keys[1].first + p % 16};
  return {layout.keys[0].first + p};
}

const uint8_t* BlockOf(const QByteArray& image, MemBlockId block) {
  return reinterpret_cast<const uint8_t*>(image.constData()) + memmap::kBlocks[block].fileOffset;
}

QString CellText(const BlockFields& table, const ValueColumn& c, const uint8_t* block, int p) {
  return ValueText(*c.field, block + PlaceOf(table, c, p), RowOf(c, p), false);
}

bool NeedsQuotes(const QString& cell) {
  if (cell.isEmpty()) return false;
  if (cell.front().isSpace() || cell.back().isSpace()) return true;
  for (QChar ch : cell)
    if (ch == QLatin1Char(',') || ch == QLatin1Char('"') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
      return true;
  return false;
}

// A whole number of decimal digits only, or nothing.
std::optional<qulonglong> Digits(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,19}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  return text.toULongLong();
}

// Writes cell `text` as the value of row `row` of `f` at `at`; the reason
// when it cannot.
std::optional<QString> StoreCell(const Field& f, uint8_t* at, int row, const QString& text) {
  const QString t = text.trimmed();
  switch (f.kind) {
    case FieldKind::kText:
    case FieldKind::kSecret:
    case FieldKind::kPhoneNumber: {
      for (QChar ch : text) {
        if (ch == QLatin1Char('?')) continue;
        if (ch.isSurrogate() || EncodeText8(QString(ch)) == "?") {
          // A keypad code's characters are not repeated in the report.
          if (f.kind == FieldKind::kSecret)
            return PanelStr(kStrCodeCharOutside);
          return PanelStr(kStrCharOutside)
              .arg(ch.isSurrogate() ? text.mid(text.indexOf(ch), 2) : QString(ch));
        }
      }
      const int room = f.size - 1;
      if (text.size() > room)
        return PanelStr(kStrTooLong).arg(text.size()).arg(room);
      StoreText8(at, f.size, text);
      return std::nullopt;
    }
    case FieldKind::kU8:
    case FieldKind::kU16: {
      const qulonglong max = f.kind == FieldKind::kU8 ? 255 : 65535;
      const std::optional<qulonglong> n = Digits(t);
      if (!n) return QStringLiteral("\"%1\" is not a number").arg(t);
      if (*n > max) return PanelStr(kStrOutOfRange).arg(t).arg(max);
      if (f.kind == FieldKind::kU8)
        at[0] = uint8_t(*n);
      else
        PutU16(at, uint16_t(*n));
      return std::nullopt;
    }
    case FieldKind::kFlagByte:
    case FieldKind::kFlagBit: {
      bool on;
      if (t.compare(PanelLabel(kYes), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        on = true;
      else if (t.compare(PanelLabel(kNo), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        on = false;
      else
        return QStringLiteral("\"%1\" is neither %2 nor %3").arg(t, PanelLabel(kYes), PanelLabel(kNo));
      if (f.kind == FieldKind::kFlagByte)
        at[0] = on ? 1 : 0;
      else
        PutMaskBit(at, row, on);
      return std::nullopt;
    }
    case FieldKind::kZoneList: {
      std::vector<uint8_t> mask(size_t(f.size), 0);
      const QString none = BitListText(mask.data(), f.size, f.firstBit);
      if (!t.isEmpty() && t.compare(none, Qt::CaseInsensitive) != 0) {
        const int last = f.firstBit + 8 * f.size - 1;
        for (const QString& part : t.split(QRegularExpression(QStringLiteral("[,; ]+")), Qt::SkipEmptyParts)) {
          const std::optional<qulonglong> n = Digits(part);
          if (!n || *n < qulonglong(f.firstBit) || *n > qulonglong(last))
            return PanelStr(kStrUnknownZone).arg(part).arg(f.firstBit).arg(last);
          PutMaskBit(mask.data(), int(*n) - f.firstBit, true);
        }
      }
      std::copy(mask.begin(), mask.end(), at);
      return std::nullopt;
    }
    case FieldKind::kDetectorCode: {
      static const QRegularExpression hex(QStringLiteral("^0[xX]([0-9a-fA-F]{1,16})$"));
      const QRegularExpressionMatch m = hex.match(t);
      uint64_t code;
      bool ok = false;
      if (m.hasMatch()) {
        code = m.captured(1).toULongLong(&ok, 16);
      } else {
        code = t.toULongLong(&ok, 10);
        ok = ok && Digits(t).has_value();
      }
      if (!ok) return QStringLiteral("\"%1\" is not a detector code (0x and up to 16 hex digits)").arg(t);
      PutU32LE(at, uint32_t(code));
      PutU32LE(at + 4, uint32_t(code >> 32));
      return std::nullopt;
    }
    case FieldKind::kProgramTime: {
      static const QRegularExpression time(QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})$"));
      const QRegularExpressionMatch m = time.match(t);
      if (!m.hasMatch()) return QStringLiteral("\"%1\" is not a time HH:MM").arg(t);
      const int h = m.captured(1).toInt();
      const int min = m.captured(2).toInt();
      if (h > 23 || min > 59) return PanelStr(kStrTimeOutOfRange).arg(t);
      PutU16(at, uint16_t(h << 8 | min));
      return std::nullopt;
    }
    case FieldKind::kCombo: {
      for (int v = 0; v < 256; ++v) {
        if (ItemText(f.items, v).trimmed() == t) {
          at[0] = uint8_t(v);
          return std::nullopt;
        }
      }
      if (Digits(t)) return PanelStr(kStrOutOfRange).arg(t).arg(255);
      return PanelStr(kStrUnknownItem).arg(t);
    }
  }
  return PanelStr(kStrUnreadable);
}

}  // namespace

QString CsvListName(CsvList list) {
  switch (list) {
    case CsvList::kNumbers:
      return QStringLiteral("numbers");
    case CsvList::kUsers:
      return QStringLiteral("users");
    case CsvList::kWired:
      return QStringLiteral("wired");
    case CsvList::kWireless:
      return QStringLiteral("wireless");
    case CsvList::kSubsystems:
      return QStringLiteral("subsystems");
  }
  return {};
}

QStringList CsvListNames() {
  QStringList names;
  for (CsvList l : {CsvList::kNumbers, CsvList::kUsers, CsvList::kWired, CsvList::kWireless, CsvList::kSubsystems})
    names << CsvListName(l);
  return names;
}

std::optional<CsvList> CsvListByName(const QString& name) {
  for (CsvList l : {CsvList::kNumbers, CsvList::kUsers, CsvList::kWired, CsvList::kWireless, CsvList::kSubsystems})
    if (CsvListName(l) == name) return l;
  return std::nullopt;
}

QString CsvProblemText(const CsvProblem& problem) {
  return QStringLiteral("line %1: %2").arg(problem.line).arg(problem.reason);
}

QString CsvLine(const QStringList& cells) {
  QStringList quoted;
  for (const QString& cell : cells) {
    if (NeedsQuotes(cell)) {
      QString q = cell;
      q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      quoted << QLatin1Char('"') + q + QLatin1Char('"');
    } else {
      quoted << cell;
    }
  }
  return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QList<CsvRecord> ParseCsv(const QString& text, std::optional<CsvProblem>* problem) {
  QList<CsvRecord> records;
  qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
  int line = 1;
  const qsizetype n = text.size();
  // Spreadsheets set to Czech save with semicolons: the header row tells
  // which separator the file uses.
  const QStringView header = QStringView(text).mid(i, text.indexOf(QLatin1Char('\n'), i) - i);
  const QChar separator = header.count(QLatin1Char(';')) > header.count(QLatin1Char(',')) ? QLatin1Char(';')
                                                                                          : QLatin1Char(',');
  while (i < n) {
    CsvRecord record{line, {}};
    QString cell;
    bool endOfRecord = false;
    while (!endOfRecord) {
      if (i < n && text[i] == QLatin1Char('"')) {
        const int quoteLine = line;
        ++i;
        bool closed = false;
        while (i < n) {
          const QChar ch = text[i];
          if (ch == QLatin1Char('"')) {
            if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
              cell += QLatin1Char('"');
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          // Quoted text is kept as it is, line breaks included.
          if (ch == QLatin1Char('\n')) ++line;
          cell += ch;
          ++i;
        }
        if (!closed) {
          *problem = CsvProblem{quoteLine, PanelStr(kStrNoClosingQuote)};
          return records;
        }
      }
      // Unquoted text, or what follows a closing quote, up to the separator
      // or a line end.
      while (i < n && text[i] != separator && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
        cell += text[i++];
      record.cells << cell;
      cell.clear();
      if (i >= n) {
        endOfRecord = true;
      } else if (text[i] == separator) {
        ++i;
      } else {
        if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        ++i;
        ++line;
        endOfRecord = true;
      }
    }
    records << record;
  }
  return records;
}

QByteArray ExportListCsv(CsvList list, const QByteArray& cfgImage, bool withCodes) {
  const ListLayout layout = LayoutOf(list);
  const BlockFields& table = FieldsOf(layout.block);
  const std::vector<ValueColumn> columns = ValueColumns(list, withCodes);
  const uint8_t* block = BlockOf(cfgImage, layout.block);

  QStringList header;
  for (const KeyColumn& k : layout.keys) header << PanelLabel(k.labelId);
  for (const ValueColumn& c : columns) header << c.header;
  QString out = CsvLine(header);
  for (int p = 0; p < layout.rows; ++p) {
    QStringList cells;
    for (int v : KeyValues(layout, p)) cells << QString::number(v);
    for (const ValueColumn& c : columns) cells << CellText(table, c, block, p);
    out += CsvLine(cells);
  }
  return out.toUtf8();
}

QList<CsvProblem> ImportListCsv(CsvList list, const QByteArray& csv, QByteArray* cfgImage) {
  QList<CsvProblem> problems;
  const ListLayout layout = LayoutOf(list);
  const BlockFields& table = FieldsOf(layout.block);
  const std::vector<ValueColumn> columns = ValueColumns(list, true);

  std::optional<CsvProblem> syntax;
  QList<CsvRecord> records = ParseCsv(QString::fromUtf8(csv), &syntax);
  // Blank lines (a spreadsheet's last line) are no rows.
  records.removeIf([](const CsvRecord& r) { return r.cells.size() == 1 && r.cells[0].trimmed().isEmpty(); });
  if (records.isEmpty()) {
    problems << (syntax ? *syntax : CsvProblem{1, PanelStr(kStrNoHeader)});
    return problems;
  }

  // Header: where each column is. A code column is optional.
  const CsvRecord& head = records.front();
  QHash<QString, int> at;
  for (int i = 0; i < head.cells.size(); ++i) {
    const QString name = head.cells[i].trimmed();
    if (name.isEmpty()) continue;
    if (at.contains(name))
      problems << CsvProblem{head.line, PanelStr(kStrColumnTwice).arg(name)};
    at.insert(name, i);
  }
  std::vector<int> keyAt;
  for (const KeyColumn& k : layout.keys) {
    const QString name = PanelLabel(k.labelId);
    keyAt.push_back(at.value(name, -1));
    if (keyAt.back() < 0) problems << CsvProblem{head.line, PanelStr(kStrMissingColumn).arg(name)};
  }
  std::vector<int> valueAt;
  for (const ValueColumn& c : columns) {
    valueAt.push_back(at.value(c.header, -1));
    if (valueAt.back() < 0 && c.field->kind != FieldKind::kSecret)
      problems << CsvProblem{head.line, PanelStr(kStrMissingColumn).arg(c.header)};
  }
  if (!problems.isEmpty()) return problems;

  QByteArray image = *cfgImage;
  uint8_t* block = reinterpret_cast<uint8_t*>(image.data()) + memmap::kBlocks[layout.block].fileOffset;
  QHash<int, int> seen;  // row index -> line
  for (qsizetype r = 1; r < records.size(); ++r) {
    const CsvRecord& rec = records[r];
    auto cell = [&rec](int i) -> std::optional<QString> {
      if (i < 0) return std::nullopt;
      if (i >= rec.cells.size()) return std::nullopt;
      return rec.cells[i];
    };
    // The row numbers.
    int p = 0;
    bool keyed = true;
    for (size_t k = 0; k < layout.keys.size(); ++k) {
      const KeyColumn& key = layout.keys[k];
      const QString name = PanelLabel(key.labelId);
      const std::optional<QString> text = cell(keyAt[k]);
      if (!text) {
        problems << CsvProblem{rec.line, PanelStr(kStrMissingColumn).arg(name)};
        keyed = false;
        break;
      }
      const std::optional<qulonglong> n = Digits(text->trimmed());
      if (!n || *n < qulonglong(key.first) || *n > qulonglong(key.last)) {
        problems << CsvProblem{rec.line, PanelStr(kStrRowOutOfRange)
                                             .arg(name, text->trimmed())
                                             .arg(key.first)
                                             .arg(key.last)};
        keyed = false;
        break;
      }
      p = (layout.keys.size() == 2 && k == 1 ? p * 16 : p) + int(*n) - key.first;
    }
    if (!keyed) continue;
    if (seen.contains(p)) {
      problems << CsvProblem{rec.line, PanelStr(kStrSameRow).arg(seen.value(p))};
      continue;
    }
    seen.insert(p, rec.line);

    for (size_t c = 0; c < columns.size(); ++c) {
      const ValueColumn& col = columns[c];
      if (valueAt[c] < 0) continue;  // no code column: the codes stay
      const std::optional<QString> text = cell(valueAt[c]);
      if (!text) {
        problems << CsvProblem{rec.line, PanelStr(kStrMissingColumn).arg(col.header)};
        continue;
      }
      // A value as the export writes it keeps its bytes.
      const QString now = CellText(table, col, block, p);
      if (*text == now || (col.field->kind != FieldKind::kText && col.field->kind != FieldKind::kSecret &&
                           col.field->kind != FieldKind::kPhoneNumber && text->trimmed() == now.trimmed()))
        continue;
      const std::optional<QString> why = StoreCell(*col.field, block + PlaceOf(table, col, p), RowOf(col, p), *text);
      if (why) problems << CsvProblem{rec.line, col.header + QStringLiteral(": ") + *why};
    }
  }
  if (syntax) problems << *syntax;
  if (problems.isEmpty()) *cfgImage = image;
  return problems;
}
