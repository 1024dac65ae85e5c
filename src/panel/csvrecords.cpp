#include "panel/csvrecords.h"

#include "panel/paneltext.h"
#include "panel/text8.h"

#include <algorithm>

namespace {

constexpr int kStrNoClosingQuote = 235;
constexpr int kStrRecordTooLong = 972;  // "řádek je delší než %1 bajtů"
constexpr int kStrQuotedTooLong = 973;  // "hodnota v uvozovkách je delší než %1 bajtů: ..."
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
  bom_ = HasUtf8Bom(bytes_);
  if (bom_) bytes_ = bytes_.sliced(3);
  // Spreadsheets set to Czech save with semicolons: the first line tells
  // which separator the file uses.
  const qsizetype end = bytes_.indexOf('\n');
  const QByteArrayView first = end < 0 ? bytes_ : bytes_.first(end);
  separator_ = first.count(';') > first.count(',') ? ';' : ',';
}

CsvReader::CsvReader(QIODevice* device, CsvEncoding encoding) : device_(device), encoding_(encoding) {
  device_->seek(0);
  window_ = device_->read(3);
  bom_ = HasUtf8Bom(window_);
  // The separator as above, the first line counted a chunk at a time, as
  // far as a record may reach.
  qsizetype semicolons = 0, commas = 0;
  QByteArrayView chunk = bom_ ? QByteArrayView() : QByteArrayView(window_);
  qsizetype seen = 0;
  for (;;) {
    const qsizetype end = chunk.indexOf('\n');
    const QByteArrayView part = end < 0 ? chunk : chunk.first(end);
    semicolons += part.count(';');
    commas += part.count(',');
    if (end >= 0 || seen > kMaxRecordBytes) break;
    window_ = device_->read(kChunk);
    if (window_.isEmpty()) break;
    seen += window_.size();
    chunk = window_;
  }
  separator_ = semicolons > commas ? ';' : ',';
  device_->seek(bom_ ? 3 : 0);
  window_.clear();
  bytes_ = window_;
}

bool CsvReader::Have(qsizetype k) {
  if (at_ + k <= bytes_.size()) return true;
  if (device_ == nullptr) return false;
  window_.remove(0, at_);
  dropped_ += at_;
  at_ = 0;
  while (window_.size() < k) {
    const QByteArray more = device_->read(kChunk);
    if (more.isEmpty()) break;
    window_ += more;
  }
  bytes_ = window_;
  return k <= bytes_.size();
}

qsizetype CsvReader::PlainRun(char stop) const {
  qsizetype end = at_;
  const qsizetype room = std::max<qsizetype>(kMaxRecordBytes + 1 - (dropped_ + at_ - record_), 0);
  const qsizetype n = std::min(bytes_.size(), at_ + room);
  while (end < n) {
    const char b = bytes_[end];
    if (b < 0x20 || b > 0x7E || b == stop || b == '"') break;
    ++end;
  }
  return end - at_;
}

bool CsvReader::TooLong(int line, bool quoted) {
  if (dropped_ + at_ - record_ <= kMaxRecordBytes) return false;
  problem_ = CsvProblem{line, PanelStr(quoted ? kStrQuotedTooLong : kStrRecordTooLong).arg(kMaxRecordBytes)};
  return true;
}

QString CsvReader::Decode(QByteArrayView cell) const {
  return encoding_ == CsvEncoding::kUtf8 ? QString::fromUtf8(cell) : DecodeWindows1250(cell);
}

bool CsvReader::Next(CsvRecord* record) {
  if (problem_ || !Have(1)) return false;
  record_ = dropped_ + at_;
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
    Have(4);  // a UTF-8 character's bytes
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
  // Takes a run of printable ASCII bytes up to `stop` at once.
  const auto takePlain = [&](char stop) {
    const qsizetype run = PlainRun(stop);
    if (run == 0) return false;
    if (keep) cell += bytes_.sliced(at_, run);
    at_ += run;
    column_ += int(run);
    follow = 0;
    return true;
  };

  for (;;) {
    cell.clear();
    bad = {};
    const qsizetype column = record->cells.size();
    keep = keep_.empty() || (column < qsizetype(keep_.size()) && keep_[size_t(column)]);
    if (Have(1) && bytes_[at_] == '"') {
      const int quoteLine = line_;
      ++at_;
      ++column_;
      bool closed = false;
      while (Have(1)) {
        if (TooLong(quoteLine, true)) return false;
        if (takePlain('"')) continue;
        const char ch = bytes_[at_];
        if (ch == '"') {
          if (Have(2) && bytes_[at_ + 1] == '"') {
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
    while (Have(1) && bytes_[at_] != separator_ && bytes_[at_] != '\n' && bytes_[at_] != '\r') {
      if (TooLong(record->line, false)) return false;
      if (!takePlain(separator_)) take();
    }
    if (TooLong(record->line, false)) return false;
    record->cells << (keep ? Decode(cell) : QString());
    record->bad << bad;
    if (!Have(1)) return true;
    if (bytes_[at_] == separator_) {
      ++at_;
      ++column_;
      continue;
    }
    if (bytes_[at_] == '\r' && Have(2) && bytes_[at_ + 1] == '\n') ++at_;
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

QString CsvLine(const QStringList& cells, char separator) {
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
  return quoted.join(QLatin1Char(separator)) + QStringLiteral("\r\n");
}
