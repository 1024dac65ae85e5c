#include "panel/csvrecords.h"

#include "panel/paneltext.h"
#include "panel/text8.h"

namespace {

constexpr int kStrNoClosingQuote = 235;
constexpr int kStrLine = 135;        // "řádek %1: %2"
constexpr int kStrLineColumn = 401;  // "řádek %1, sloupec %2: %3"

constexpr char kBom[] = "\xEF\xBB\xBF";

bool NeedsQuotes(const QString& cell) {
  if (cell.isEmpty()) return false;
  if (cell.front().isSpace() || cell.back().isSpace()) return true;
  for (QChar ch : cell)
    if (ch == QLatin1Char(',') || ch == QLatin1Char(';') || ch == QLatin1Char('"') || ch == QLatin1Char('\n') ||
        ch == QLatin1Char('\r'))
      return true;
  return false;
}

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Whether the UTF-8 sequence that starts at bytes[i] is whole and well
// formed (no overlong forms, no surrogates, nothing past U+10FFFF).
bool WellFormedUtf8(QByteArrayView bytes, qsizetype i) {
  const auto at = [&](qsizetype k) { return k < bytes.size() ? uint8_t(bytes[k]) : uint8_t(0); };
  const uint8_t b = at(i);
  if (b < 0x80) return true;
  int follow;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    follow = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    follow = 2;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    follow = 3;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  if (at(i + 1) < low || at(i + 1) > high) return false;
  for (int k = 2; k <= follow; ++k)
    if (!IsContinuation(at(i + k))) return false;
  return true;
}

}  // namespace

QString CsvEncodingName(CsvEncoding encoding) {
  return encoding == CsvEncoding::kUtf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1250");
}

QString CsvProblemText(const CsvProblem& problem) {
  if (problem.column > 0)
    return PanelStr(kStrLineColumn)
        .arg(QString::number(problem.line), QString::number(problem.column), problem.reason);
  return PanelStr(kStrLine).arg(QString::number(problem.line), problem.reason);
}

bool HasUtf8Bom(QByteArrayView bytes) { return bytes.startsWith(QByteArrayView(kBom, 3)); }

CsvReader::CsvReader(QByteArrayView bytes, CsvEncoding encoding) : bytes_(bytes), encoding_(encoding) {
  if (HasUtf8Bom(bytes_)) bytes_ = bytes_.sliced(3);
  // Spreadsheets set to Czech save with semicolons: the first line tells
  // which separator the file uses.
  const qsizetype end = bytes_.indexOf('\n');
  const QByteArrayView first = end < 0 ? bytes_ : bytes_.first(end);
  separator_ = first.count(';') > first.count(',') ? ';' : ',';
}

QString CsvReader::Decode(QByteArrayView cell) const {
  return encoding_ == CsvEncoding::kUtf8 ? QString::fromUtf8(cell) : DecodeWindows1250(cell);
}

bool CsvReader::Next(CsvRecord* record) {
  const qsizetype n = bytes_.size();
  if (problem_ || at_ >= n) return false;
  record->line = line_;
  record->cells.clear();
  record->bad.clear();

  QByteArray cell;
  CsvBadCharacter bad;
  bool keep = true;
  // Takes the byte at at_ into the cell: notes it when it is the cell's
  // first bad one, counts the columns by characters.
  // UTF-8: the bytes still to come of the character being taken.
  int follow = 0;
  const auto take = [&] {
    const uint8_t b = uint8_t(bytes_[at_]);
    if (follow > 0 && IsContinuation(b)) {
      --follow;  // the character is counted at its first byte
    } else {
      follow = 0;
      unsigned code = b;
      bool control = b < 0x20 || b == 0x7F;
      bool foreign = false;
      if (encoding_ == CsvEncoding::kUtf8) {
        foreign = !WellFormedUtf8(bytes_, at_);
        if (!foreign && b >= 0xC0) follow = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        if (!foreign && b == 0xC2 && uint8_t(bytes_[at_ + 1]) < 0xA0) {
          control = true;  // C1
          code = uint8_t(bytes_[at_ + 1]);
        }
      } else {
        code = Windows1250Char(b).unicode();
        control = control || (code >= 0x80 && code <= 0x9F);
      }
      if ((control || foreign) && bad.line == 0) bad = {line_, column_, code, foreign};
      ++column_;
    }
    if (keep) cell += char(b);
    ++at_;
  };

  for (;;) {
    cell.clear();
    bad = {};
    const qsizetype column = record->cells.size();
    keep = keep_.empty() || (column < qsizetype(keep_.size()) && keep_[size_t(column)]);
    if (at_ < n && bytes_[at_] == '"') {
      const int quoteLine = line_;
      ++at_;
      ++column_;
      bool closed = false;
      while (at_ < n) {
        const char ch = bytes_[at_];
        if (ch == '"') {
          if (at_ + 1 < n && bytes_[at_ + 1] == '"') {
            if (keep) cell += '"';
            at_ += 2;
            column_ += 2;
            continue;
          }
          ++at_;
          ++column_;
          closed = true;
          break;
        }
        // Quoted text is kept as it is, line breaks included.
        take();
        if (ch == '\n') {
          ++line_;
          column_ = 1;
        }
      }
      if (!closed) {
        problem_ = CsvProblem{quoteLine, PanelStr(kStrNoClosingQuote)};
        return false;
      }
    }
    // Unquoted text, or what follows a closing quote, up to the separator
    // or a line end.
    while (at_ < n && bytes_[at_] != separator_ && bytes_[at_] != '\n' && bytes_[at_] != '\r') take();
    record->cells << (keep ? Decode(cell) : QString());
    record->bad << bad;
    if (at_ >= n) return true;
    if (bytes_[at_] == separator_) {
      ++at_;
      ++column_;
      continue;
    }
    if (bytes_[at_] == '\r' && at_ + 1 < n && bytes_[at_ + 1] == '\n') ++at_;
    ++at_;
    ++line_;
    column_ = 1;
    return true;
  }
}

QList<CsvRecord> ParseCsv(const QString& text, std::optional<CsvProblem>* problem) {
  const QByteArray bytes = text.toUtf8();
  CsvReader reader(bytes, CsvEncoding::kUtf8);
  QList<CsvRecord> records;
  CsvRecord record;
  while (reader.Next(&record)) records << record;
  *problem = reader.problem();
  return records;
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
