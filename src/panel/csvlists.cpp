#include "panel/csvlists.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <array>
#include <vector>

#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "panel/inputfile.h"
#include "panel/language.h"
#include "panel/numberrange.h"
#include "panel/numbers.h"
#include "panel/paneltext.h"
#include "panel/rowfields.h"
#include "panel/text8.h"

// Reasons of the bad-row report (the string table).
constexpr int kStrCodeCharOutside = 222;
constexpr int kStrCharOutside = 223;
constexpr int kStrTooLong = 224;     // "... %1 znaků, pole pojme %2"
constexpr int kStrTooLongFew = 351;  // "... %1 znaky, pole pojme %2"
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
constexpr int kStrControl = 400;       // "%1: řídicí znak %2 v textu není dovolen"
constexpr int kStrNeither = 402;       // neither UTF-8 nor Windows-1250
constexpr int kStrNotInEncoding = 403; // "%1: bajt 0x%2 není znak kódování %3, ..."
constexpr int kStrMore = 404;          // "a dalších %1"
constexpr int kStrNotANumber = 405;
constexpr int kStrNeitherYesNo = 406;
constexpr int kStrNotACode = 407;
constexpr int kStrNotATime = 408;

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

// A whole number of 1 to 19 decimal digits only, or nothing.
std::optional<qulonglong> Digits(const QString& text) {
  if (text.isEmpty() || text.size() > 19) return std::nullopt;
  qulonglong n = 0;
  for (QChar ch : text) {
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    n = n * 10 + qulonglong(ch.unicode() - '0');
  }
  return n;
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
        // Longer than a field of at least one character: never a count of 1.
        return PanelCount(int(text.size()), kStrTooLong, kStrTooLongFew, kStrTooLong).arg(room);
      StoreText8(at, f.size, text);
      return std::nullopt;
    }
    case FieldKind::kU8:
    case FieldKind::kU16: {
      const qulonglong max = qulonglong(NumberRangeOf(f)->max);
      const std::optional<qulonglong> n = Digits(t);
      if (!n) return PanelStr(kStrNotANumber).arg(t);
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
      // "ano"/"ne" and "yes"/"no": a list may come from either language.
      const auto says = [&t](int id) {
        return t.compare(CzechStr(id).simplified(), Qt::CaseInsensitive) == 0 ||
               t.compare(EnglishStr(id).simplified(), Qt::CaseInsensitive) == 0;
      };
      if (says(kYes) || t == QLatin1String("1"))
        on = true;
      else if (says(kNo) || t == QLatin1String("0"))
        on = false;
      else
        return PanelStr(kStrNeitherYesNo).arg(t, PanelLabel(kYes), PanelLabel(kNo));
      if (f.kind == FieldKind::kFlagByte)
        at[0] = on ? 1 : 0;
      else
        PutMaskBit(at, row, on);
      return std::nullopt;
    }
    case FieldKind::kZoneList: {
      std::vector<uint8_t> mask(size_t(f.size), 0);
      // "žádná" or "none": an empty list in either language.
      const auto saysNone = [&] {
        if (t.compare(BitListText(mask.data(), f.size, f.firstBit), Qt::CaseInsensitive) == 0) return true;
        const LanguageScope other(OtherLanguage(CurrentLanguage()));
        return t.compare(BitListText(mask.data(), f.size, f.firstBit), Qt::CaseInsensitive) == 0;
      };
      if (!t.isEmpty() && !saysNone()) {
        const int last = f.firstBit + 8 * f.size - 1;
        static const QRegularExpression between(QStringLiteral("[,; ]+"));
        for (const QString& part : t.split(between, Qt::SkipEmptyParts)) {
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
      if (!ok) return PanelStr(kStrNotACode).arg(t);
      PutU32LE(at, uint32_t(code));
      PutU32LE(at + 4, uint32_t(code >> 32));
      return std::nullopt;
    }
    case FieldKind::kProgramTime: {
      // In any form a spreadsheet writes a time back (panel/cellforms.h).
      const std::optional<CellClock> clock = CellTime(t);
      if (!clock) return PanelStr(kStrNotATime).arg(t);
      const uint16_t value = uint16_t(clock->hour << 8 | clock->minute);
      // The time held, out of range or not, stays.
      if (value == GetU16(at)) return std::nullopt;
      if (clock->hour > 23 || clock->minute > 59) return PanelStr(kStrTimeOutOfRange).arg(t);
      PutU16(at, value);
      return std::nullopt;
    }
    case FieldKind::kCombo: {
      for (TextLanguage language : {CurrentLanguage(), OtherLanguage(CurrentLanguage())}) {
        const LanguageScope scope(language);
        for (int v = 0; v < 256; ++v) {
          if (ItemText(f.items, v).trimmed() == t) {
            at[0] = uint8_t(v);
            return std::nullopt;
          }
        }
      }
      if (Digits(t)) return PanelStr(kStrOutOfRange).arg(t).arg(255);
      return PanelStr(kStrUnknownItem).arg(t);
    }
  }
  return PanelStr(kStrUnreadable);
}

// What an import of a list looks for, made once per list: its layout, its
// value columns (codes included), the labels of all its columns and the
// labels of its row number columns.
struct ImportColumns {
  ListLayout layout;
  std::vector<ValueColumn> columns;
  QSet<QString> labels;
  QStringList keyNames;
};

// The columns of `list` with the labels of `language`.
const ImportColumns& ImportColumnsOf(CsvList list, TextLanguage language) {
  static const std::array<std::array<ImportColumns, 5>, 2> all = [] {
    std::array<std::array<ImportColumns, 5>, 2> a;
    for (TextLanguage language : {TextLanguage::kCzech, TextLanguage::kEnglish}) {
      const LanguageScope scope(language);
      for (CsvList l : {CsvList::kNumbers, CsvList::kUsers, CsvList::kWired, CsvList::kWireless,
                        CsvList::kSubsystems}) {
        ImportColumns& c = a[size_t(language)][size_t(l)];
        c.layout = LayoutOf(l);
        c.columns = ValueColumns(l, true);
        for (const KeyColumn& k : c.layout.keys) c.keyNames << PanelLabel(k.labelId);
        for (const QString& name : c.keyNames) c.labels << name;
        for (const ValueColumn& v : c.columns) c.labels << v.header;
      }
    }
    return a;
  }();
  return all[size_t(language)][size_t(list)];
}

// The language whose labels the header row names more of; the current one
// when they tie.
TextLanguage HeaderLanguage(CsvList list, const CsvRecord& header) {
  const TextLanguage current = CurrentLanguage();
  const TextLanguage other = OtherLanguage(current);
  int named[2] = {0, 0};
  for (const QString& cell : header.cells) {
    const QString name = cell.trimmed();
    if (ImportColumnsOf(list, current).labels.contains(name)) ++named[0];
    if (ImportColumnsOf(list, other).labels.contains(name)) ++named[1];
  }
  return named[1] > named[0] ? other : current;
}

bool IsText(const Field& f) {
  return f.kind == FieldKind::kText || f.kind == FieldKind::kSecret || f.kind == FieldKind::kPhoneNumber;
}

// "TAB", "LF", "CR", "NUL" or "U+001B".
QString ControlName(unsigned code) {
  switch (code) {
    case 0x00: return QStringLiteral("NUL");
    case 0x09: return QStringLiteral("TAB");
    case 0x0A: return QStringLiteral("LF");
    case 0x0D: return QStringLiteral("CR");
    default: return QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
  }
}

// A cell's bad character as the problem of column `header`.
CsvProblem BadCharacterProblem(const CsvBadCharacter& bad, const QString& header, CsvEncoding encoding) {
  const QString reason =
      bad.notInEncoding
          ? PanelStr(kStrNotInEncoding)
                .arg(header, QStringLiteral("%1").arg(bad.code, 2, 16, QLatin1Char('0')).toUpper(),
                     CsvEncodingName(encoding))
          : PanelStr(kStrControl).arg(header, ControlName(bad.code));
  return {bad.line, reason, bad.column};
}

// The first problems of an import, and a count of the rest.
class ProblemList {
 public:
  void Add(CsvProblem problem) {
    if (listed_.size() < kCsvProblemsListed)
      listed_ << std::move(problem);
    else
      ++unlisted_;
  }
  // A problem whose reason is made only when it is listed: a flood of bad
  // rows costs a count each.
  template <typename Reason>
  void Add(int line, Reason reason) {
    if (listed_.size() < kCsvProblemsListed)
      listed_ << CsvProblem{line, reason()};
    else
      ++unlisted_;
  }
  bool isEmpty() const { return listed_.isEmpty(); }
  QList<CsvProblem> Take(qsizetype* unlisted) {
    if (unlisted) *unlisted = unlisted_;
    return std::move(listed_);
  }

 private:
  QList<CsvProblem> listed_;
  qsizetype unlisted_ = 0;
};

bool HasNonAscii(const QString& text) {
  for (QChar ch : text)
    if (ch.unicode() >= 0x80) return true;
  return false;
}

// Where an import reads its file: bytes in memory, or a file read from its
// start a chunk at a time (each reader starts it again).
struct CsvSource {
  QByteArrayView bytes;
  QIODevice* device = nullptr;
  CsvReader Reader(CsvEncoding encoding) const {
    return device ? CsvReader(device, encoding) : CsvReader(bytes, encoding);
  }
};

// The header row as `encoding` reads it: the first row that is not blank.
// False when there is none. *bom (when asked for): whether the file starts
// with a UTF-8 byte order mark.
bool HeaderRow(const CsvSource& csv, CsvEncoding encoding, CsvRecord* head, bool* bom = nullptr) {
  CsvReader reader = csv.Reader(encoding);
  if (bom) *bom = reader.hadBom();
  while (reader.Next(head))
    if (head->cells.size() > 1 || !head->cells[0].trimmed().isEmpty()) return true;
  return false;
}

// How many of the list's labels with letters outside ASCII (the ones the
// two encodings read differently) a header row read in some encoding
// names; -1 when it is not that encoding's bytes.
int LabelsNamed(bool found, const CsvRecord& head, const QSet<QString>& labels) {
  if (!found) return 0;
  int named = 0;
  for (qsizetype i = 0; i < head.cells.size(); ++i) {
    if (head.bad[i].notInEncoding) return -1;
    const QString name = head.cells[i].trimmed();
    if (HasNonAscii(name) && labels.contains(name)) ++named;
  }
  return named;
}

// The encoding the whole file is read in, decided once from its header
// row: UTF-8 after a byte order mark, otherwise the encoding in which the
// header names more of the list's columns (UTF-8 when they tie). None when
// the header holds anything but ASCII text and names no such column either
// way.
std::optional<CsvEncoding> FileEncoding(const CsvSource& csv, const QSet<QString>& labels) {
  CsvRecord head, head1250;
  bool bom = false;
  const bool found = HeaderRow(csv, CsvEncoding::kUtf8, &head, &bom);
  if (bom) return CsvEncoding::kUtf8;
  const int utf8 = LabelsNamed(found, head, labels);
  const int cp1250 = LabelsNamed(HeaderRow(csv, CsvEncoding::kWindows1250, &head1250), head1250, labels);
  if (utf8 > 0 && utf8 >= cp1250) return CsvEncoding::kUtf8;
  if (cp1250 > 0) return CsvEncoding::kWindows1250;
  if (!found) return CsvEncoding::kUtf8;
  for (qsizetype i = 0; i < head.cells.size(); ++i)
    if (head.bad[i].notInEncoding || (head.bad[i].line > 0 && head.bad[i].code == 0) || HasNonAscii(head.cells[i]))
      return std::nullopt;
  return CsvEncoding::kUtf8;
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

QByteArray ExportListCsv(CsvList list, const QByteArray& cfgImage, bool withCodes) {
  const ListLayout layout = LayoutOf(list);
  const BlockFields& table = FieldsOf(layout.block);
  const std::vector<ValueColumn> columns = ValueColumns(list, withCodes);
  const uint8_t* block = BlockOf(cfgImage, layout.block);

  QStringList header;
  for (const KeyColumn& k : layout.keys) header << PanelLabel(k.labelId);
  for (const ValueColumn& c : columns) header << c.header;
  const char separator = ListSeparator(CurrentLanguage());
  QString out = QChar(0xFEFF) + CsvLine(header, separator);
  for (int p = 0; p < layout.rows; ++p) {
    QStringList cells;
    for (int v : KeyValues(layout, p)) cells << QString::number(v);
    for (const ValueColumn& c : columns) {
      const QString text = CellText(table, c, block, p);
      cells << (IsText(*c.field) ? SpreadsheetText(text, c.field->kind == FieldKind::kPhoneNumber) : text);
    }
    out += CsvLine(cells, separator);
  }
  return out.toUtf8();
}

char ListSeparator(TextLanguage language) { return language == TextLanguage::kCzech ? ';' : ','; }

QStringList CsvReportLines(const QList<CsvProblem>& problems, qsizetype unlisted) {
  QStringList lines;
  for (const CsvProblem& p : problems) lines << CsvProblemText(p);
  if (unlisted > 0) lines << PanelStr(kStrMore).arg(unlisted);
  return lines;
}

namespace {

QList<CsvProblem> ImportFrom(CsvList list, const CsvSource& csv, QByteArray* cfgImage, qsizetype* unlisted) {
  ProblemList problems;
  // The encoding is told by the Czech labels (the English ones are ASCII).
  const std::optional<CsvEncoding> encoding = FileEncoding(csv, ImportColumnsOf(list, TextLanguage::kCzech).labels);
  if (!encoding) {
    problems.Add(CsvProblem{1, PanelStr(kStrNeither)});
    return problems.Take(unlisted);
  }

  CsvReader reader = csv.Reader(*encoding);
  CsvRecord rec;
  // Blank lines (a spreadsheet's last line) are no rows.
  const auto next = [&reader, &rec] {
    while (reader.Next(&rec))
      if (rec.cells.size() > 1 || !rec.cells[0].trimmed().isEmpty()) return true;
    return false;
  };
  if (!next()) {
    problems.Add(reader.problem() ? *reader.problem() : CsvProblem{1, PanelStr(kStrNoHeader)});
    return problems.Take(unlisted);
  }

  // Header: its language, and where each column is. A code column is optional.
  const TextLanguage fileLanguage = HeaderLanguage(list, rec);
  const ImportColumns& known = ImportColumnsOf(list, fileLanguage);
  const ListLayout& layout = known.layout;
  const BlockFields& table = FieldsOf(layout.block);
  const std::vector<ValueColumn>& columns = known.columns;
  QHash<QString, int> at;
  for (int i = 0; i < rec.cells.size(); ++i) {
    const QString name = rec.cells[i].trimmed();
    if (name.isEmpty()) continue;
    if (at.contains(name)) problems.Add(CsvProblem{rec.line, PanelStr(kStrColumnTwice).arg(name)});
    at.insert(name, i);
  }
  std::vector<int> keyAt;
  const QStringList& keyNames = known.keyNames;
  for (const QString& name : keyNames) {
    keyAt.push_back(at.value(name, -1));
    if (keyAt.back() < 0) problems.Add(CsvProblem{rec.line, PanelStr(kStrMissingColumn).arg(name)});
  }
  std::vector<int> valueAt;
  for (const ValueColumn& c : columns) {
    valueAt.push_back(at.value(c.header, -1));
    if (valueAt.back() < 0 && c.field->kind != FieldKind::kSecret)
      problems.Add(CsvProblem{rec.line, PanelStr(kStrMissingColumn).arg(c.header)});
  }
  if (!problems.isEmpty()) return problems.Take(unlisted);
  std::vector<bool> read(size_t(rec.cells.size()), false);
  for (int i : keyAt) read[size_t(i)] = true;
  for (int i : valueAt)
    if (i >= 0) read[size_t(i)] = true;
  reader.KeepOnly(read);

  // The rows go into a copy of the list's block, which replaces the block
  // in the image only when every row could be taken.
  const MemBlock& where = memmap::kBlocks[layout.block];
  QByteArray blockBytes = cfgImage->mid(where.fileOffset, where.size).leftJustified(where.size, '\0');
  uint8_t* block = reinterpret_cast<uint8_t*>(blockBytes.data());
  QHash<int, int> seen;  // row index -> line
  while (next()) {
    // The row numbers.
    int p = 0;
    bool keyed = true;
    for (size_t k = 0; k < layout.keys.size(); ++k) {
      const KeyColumn& key = layout.keys[k];
      const QString& name = keyNames[qsizetype(k)];
      if (keyAt[k] >= rec.cells.size()) {
        problems.Add(rec.line, [&] { return PanelStr(kStrMissingColumn).arg(name); });
        keyed = false;
        break;
      }
      if (rec.bad[keyAt[k]].line > 0) {
        problems.Add(BadCharacterProblem(rec.bad[keyAt[k]], name, *encoding));
        keyed = false;
        break;
      }
      const QString text = rec.cells[keyAt[k]].trimmed();
      const std::optional<qulonglong> n = Digits(text);
      if (!n || *n < qulonglong(key.first) || *n > qulonglong(key.last)) {
        problems.Add(rec.line,
                     [&] { return PanelStr(kStrRowOutOfRange).arg(name, text).arg(key.first).arg(key.last); });
        keyed = false;
        break;
      }
      p = (layout.keys.size() == 2 && k == 1 ? p * 16 : p) + int(*n) - key.first;
    }
    if (!keyed) continue;
    if (seen.contains(p)) {
      problems.Add(rec.line, [&] { return PanelStr(kStrSameRow).arg(seen.value(p)); });
      continue;
    }
    seen.insert(p, rec.line);

    for (size_t c = 0; c < columns.size(); ++c) {
      const ValueColumn& col = columns[c];
      if (valueAt[c] < 0) continue;  // no code column: the codes stay
      if (valueAt[c] >= rec.cells.size()) {
        problems.Add(rec.line, [&] { return PanelStr(kStrMissingColumn).arg(col.header); });
        continue;
      }
      const bool isText = IsText(*col.field);
      const QString text = isText ? TextOfCell(rec.cells[valueAt[c]]) : rec.cells[valueAt[c]];
      // A value as the export writes it keeps its bytes.
      const QString now = [&] {
        const LanguageScope scope(fileLanguage);
        return CellText(table, col, block, p);
      }();
      if (text == now || (!isText && text.trimmed() == now.trimmed())) continue;
      const CsvBadCharacter& bad = rec.bad[valueAt[c]];
      if (bad.line > 0) {
        problems.Add(BadCharacterProblem(bad, col.header, *encoding));
        continue;
      }
      const std::optional<QString> why = StoreCell(*col.field, block + PlaceOf(table, col, p), RowOf(col, p), text);
      if (why) problems.Add(CsvProblem{rec.line, col.header + QStringLiteral(": ") + *why});
    }
  }
  if (reader.problem()) problems.Add(*reader.problem());
  if (problems.isEmpty()) {
    const bool whole = cfgImage->size() >= where.fileOffset + where.size;
    // An image shared with others is copied only when the list changed it.
    if (!whole || QByteArrayView(cfgImage->constData() + where.fileOffset, where.size) != blockBytes)
      cfgImage->replace(where.fileOffset, where.size, blockBytes);
  }
  return problems.Take(unlisted);
}

}  // namespace

QList<CsvProblem> ImportListCsv(CsvList list, QByteArrayView csv, QByteArray* cfgImage, qsizetype* unlisted) {
  return ImportFrom(list, CsvSource{csv}, cfgImage, unlisted);
}

QList<CsvProblem> ImportListCsv(CsvList list, QIODevice* file, QByteArray* cfgImage, qsizetype* unlisted) {
  if (!file->isSequential()) return ImportFrom(list, CsvSource{{}, file}, cfgImage, unlisted);
  // A pipe or a device cannot be read again, nor told to end.
  ProblemList problems;
  problems.Add(CsvProblem{1, NotRegularFileText()});
  return problems.Take(unlisted);
}
