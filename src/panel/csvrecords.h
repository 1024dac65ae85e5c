// CSV records as the lists' import reads them (panel/csvlists.h), read one
// record at a time from bytes in memory or from a file a chunk at a time, so
// a file of any size is read in the memory of one record.
//
// Records are RFC 4180: cells split at the separator, quoted cells may hold
// the separator, doubled quotes and line breaks; records end in CRLF, LF or
// a lone CR. The separator is the one the first line uses more of, a comma
// or (as a spreadsheet set to Czech saves) a semicolon. The bytes are read
// in one encoding for the whole file, UTF-8 or Windows-1250; both keep the
// ASCII bytes that give the file its shape, so the shape is read the same
// in either.
//
// A cell's first control character (C0, DEL or C1: NUL, tab, CR, LF inside
// a quoted text, ...) or its first byte that is no character of the
// encoding is noted with its line and column, for the import to refuse; the
// line ends between records are no part of any cell.
//
// A record is at most kMaxRecordBytes long, from its first byte to its line
// end, cells nobody reads and line breaks inside quotes included: a longer
// one ends the reading (problem()), so a file without a line break, or with
// a quote never closed, costs no more than that.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class CsvEncoding { kUtf8, kWindows1250 };

// "UTF-8", "Windows-1250".
QString CsvEncodingName(CsvEncoding encoding);

struct CsvProblem {
  int line;        // 1: the header row
  QString reason;
  int column = 0;  // the character in its line, from 1; 0: the line as a whole
};

// "řádek 7: ...", "řádek 7, sloupec 12: ..." (the string table).
QString CsvProblemText(const CsvProblem& problem);

// The first character of a cell that a text may not hold.
struct CsvBadCharacter {
  int line = 0;  // 0: the cell has none
  int column = 0;
  unsigned code = 0;           // its code point, or the byte itself when
  bool notInEncoding = false;  // it is no character of the encoding
};

struct CsvRecord {
  int line;  // where the record starts
  QStringList cells;
  QList<CsvBadCharacter> bad;  // one per cell
};

class CsvReader {
 public:
  // Reads `bytes`, which must outlive the reader; a UTF-8 byte order mark at
  // the start is skipped.
  CsvReader(QByteArrayView bytes, CsvEncoding encoding);
  // Reads `device` from its start, kChunk bytes at a time; it must be open,
  // able to seek (a regular file) and outlive the reader.
  CsvReader(QIODevice* device, CsvEncoding encoding);
  static constexpr qsizetype kChunk = 64 * 1024;
  static constexpr qsizetype kMaxRecordBytes = 1024 * 1024;

  // Whether the bytes start with a UTF-8 byte order mark (skipped).
  bool hadBom() const { return bom_; }

  // The next record into *record; false at the end, or at a quote that is
  // never closed or a record longer than kMaxRecordBytes (problem()).
  bool Next(CsvRecord* record);

  // Only the cells of columns marked here are kept (from the next record
  // on); the others come back empty. A long column nobody reads costs
  // nothing then.
  void KeepOnly(std::vector<bool> columns) { keep_ = std::move(columns); }

  // What ended the reading before the end of the bytes.
  const std::optional<CsvProblem>& problem() const { return problem_; }

 private:
  QString Decode(QByteArrayView cell) const;
  // Whether `k` bytes from at_ are there, reading on from the device (and
  // dropping the bytes before at_) when they are not yet.
  bool Have(qsizetype k);
  // How many bytes from at_ are printable ASCII other than `stop` and the
  // quote: the same in both encodings, taken without a look each. Never
  // more than the record may still take.
  qsizetype PlainRun(char stop) const;
  // Whether the record begun at record_ has grown past kMaxRecordBytes;
  // notes the problem when it has.
  bool TooLong(int line, bool quoted);

  QByteArrayView bytes_;   // the bytes, or the part of the device's read so far
  QIODevice* device_ = nullptr;
  QByteArray window_;      // a device's bytes from the record being read on
  bool bom_ = false;
  CsvEncoding encoding_;
  char separator_;
  qsizetype at_ = 0;
  qsizetype dropped_ = 0;  // bytes of the device before window_
  qsizetype record_ = 0;   // where the record being read starts (from the start)
  int line_ = 1;
  int column_ = 1;  // of the byte at at_
  std::optional<CsvProblem> problem_;
  std::vector<bool> keep_;  // empty: every column
};

// Whether `bytes` starts with a UTF-8 byte order mark.
bool HasUtf8Bom(QByteArrayView bytes);

// All records of `text`; a missing closing quote is reported in *problem
// (its line), the records up to it are returned. A leading byte order mark
// is skipped.
QList<CsvRecord> ParseCsv(const QString& text, std::optional<CsvProblem>* problem);

// One record, cells separated by `separator` and quoted where they need it
// (a comma or a semicolon in them is quoted either way), ending in CRLF.
QString CsvLine(const QStringList& cells, char separator = ',');
