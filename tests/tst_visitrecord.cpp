// The record of a visit from a panel book made here: which reads and writes
// make the visit (the newest day, a picked read, a date on), what had
// changed on the panel (its own changes, not brenta's writes after the
// previous read), every write with its fields and the undo that took one
// back, keypad codes never in the clear, and the default name of its file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <numeric>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <QTest>

#include "cfgimage.h"
#include "panel/bookfirmware.h"
#include "panel/cfglayout.h"
#include "panel/chunkdiff.h"
#include "panel/knownpanel.h"
#include "panel/language.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"
#include "panel/text8.h"
#include "panel/writejournal.h"
#include "report/paperpath.h"
#include "report/visitrecord.h"

using cfgimage::Put;

namespace {

const QString kImei = QStringLiteral("356938035643809");
const QDate kDay1(2026, 11, 2), kDay2(2026, 11, 9), kDay3(2026, 11, 16);

QDateTime At(const QDate& day, int h, int m, int s = 0) { return QDateTime(day, QTime(h, m, s)); }

QByteArray Blank() { return QByteArray(kCfgFileSize, '\0'); }

QByteArray Named(QByteArray image, int unit, int row, const char* name) {
  Put(image, kMemWired, "name", unit, row, EncodeText8(QString::fromUtf8(name)) + '\0');
  return image;
}

// Every text of a paper, one per line.
QString PaperText(const Paper& p) {
  QStringList out{p.title};
  for (const PaperFact& f : p.facts) out << f.label << f.value;
  for (const ReportSection& s : p.sections) {
    out << s.title << s.lines;
    for (const ReportTable& t : s.tables) {
      out << t.title << t.header.join(QLatin1Char('|'));
      for (const QStringList& r : t.rows) out << r.join(QLatin1Char('|'));
    }
  }
  out << p.signatures;
  return out.join(QLatin1Char('\n'));
}

// The text of pages `first` to `last` of a PDF, as pdftotext reads it.
QString PdfText(const QByteArray& pdf, int first = 0, int last = 0) {
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("r.pdf")));
  if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) return {};
  f.close();
  QStringList args{QStringLiteral("-layout")};
  if (first > 0) args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l") << QString::number(last);
  QProcess p;
  p.start(QStringLiteral("pdftotext"), args << f.fileName() << QStringLiteral("-"));
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A panel book in a folder of its own.
class Book {
 public:
  QTemporaryDir dir;
  QString root() const { return dir.path(); }
  QString folder() const { return PanelFolder(root(), kImei); }

  QString Read(const QByteArray& image, const QDateTime& when) {
    QString path, error;
    if (!SaveToBook(root(), kImei, image, when, &path, &error)) qWarning("%s", qPrintable(error));
    return path;
  }

  // The journalled write from `from` to `to`, of which the first `accepted`
  // chunks went (-1: all); without `knownBefore` the earlier bytes are unknown.
  void Write(const QByteArray& from, const QByteArray& to, const QDateTime& when, const QString& source = "ulož změny",
             JournalKind kind = JournalKind::kWrite, int accepted = -1, bool knownBefore = true) {
    const CfgChunkPlan plan = ChangedPlan(from, to);
    std::vector<ChunkBytes> sends;
    for (int b = 0; b < kCfgSliceCount; ++b)
      for (const CfgChunk& c : plan[size_t(b)])
        sends.emplace_back(c.address, to.mid(kCfgSlices[b].fileOffset + qsizetype(c.sliceOffset), c.length));
    KnownPanel known;
    for (const CfgSlice& s : kCfgSlices)
      known.Record(s.panelAddress, {reinterpret_cast<const uint8_t*>(from.constData()) + s.fileOffset, size_t(s.size)});
    JournalWriter journal;
    QString error;
    QVERIFY2(journal.Begin(folder(), kind, source, JournalChunks(sends, knownBefore ? &known : nullptr), when, &error),
             qPrintable(error));
    for (int i = 0; i < int(sends.size()) && (accepted < 0 || i < accepted); ++i) QVERIFY(journal.Accepted(i, &error));
  }
};

}  // namespace

class VisitRecordTest : public QObject {
  Q_OBJECT

 private slots:
  void visitBounds_data();
  void visitBounds();
  void noVisit_data();
  void noVisit();
  void wholeVisit();
  void visitWithoutRead_data();
  void visitWithoutRead();
  void edges_data();
  void edges();
  void longWrite();
  void english();
  void firmware_data();
  void firmware();
  void firmwareNotAFile();
  void fileName_data();
  void fileName();
  void folder();
};

// Reads c0 (day 1), c1 and c2 (day 2), c3 (day 3); writes e0 to e4.
void VisitRecordTest::visitBounds_data() {
  QTest::addColumn<QDate>("since");
  QTest::addColumn<int>("picked");  // -1: none
  QTest::addColumn<int>("firstRead");
  QTest::addColumn<int>("previous");  // -1: none
  QTest::addColumn<QList<qsizetype>>("between");
  QTest::addColumn<QList<qsizetype>>("writes");
  QTest::addColumn<QDateTime>("last");
  QTest::newRow("the newest day") << QDate() << -1 << 3 << 2 << QList<qsizetype>{2} << QList<qsizetype>{3, 4}
                                  << At(kDay3, 8, 20, 5);
  QTest::newRow("a read picked: to the end of its day")
      << QDate() << 1 << 1 << 0 << QList<qsizetype>{0} << QList<qsizetype>{1, 2} << At(kDay2, 16, 0);
  QTest::newRow("the later read of a day picked")
      << QDate() << 2 << 2 << 1 << QList<qsizetype>{1} << QList<qsizetype>{2} << At(kDay2, 16, 0);
  QTest::newRow("since a day: over days") << kDay2 << -1 << 1 << 0 << QList<qsizetype>{0}
                                          << QList<qsizetype>{1, 2, 3, 4} << At(kDay3, 8, 20, 5);
  QTest::newRow("since a day without a read: the next read") << kDay2.addDays(-3) << -1 << 1 << 0
                                                             << QList<qsizetype>{0} << QList<qsizetype>{1, 2, 3, 4}
                                                             << At(kDay3, 8, 20, 5);
  QTest::newRow("since the first day: no previous") << kDay1 << -1 << 0 << -1 << QList<qsizetype>{}
                                                    << QList<qsizetype>{0, 1, 2, 3, 4} << At(kDay3, 8, 20, 5);
}

void VisitRecordTest::visitBounds() {
  QFETCH(QDate, since);
  QFETCH(int, picked);
  QFETCH(int, firstRead);
  QFETCH(int, previous);
  QFETCH(QList<qsizetype>, between);
  QFETCH(QList<qsizetype>, writes);
  QFETCH(QDateTime, last);
  Book book;
  const QByteArray a = Blank(), b = Named(a, 0, 0, "vchod");
  const QList<QDateTime> times{At(kDay1, 10, 0), At(kDay2, 9, 0), At(kDay2, 15, 0), At(kDay3, 8, 0)};
  const QStringList reads{book.Read(a, times[0]), book.Read(a, times[1]), book.Read(b, times[2]),
                          book.Read(b, times[3])};
  book.Write(a, b, At(kDay1, 10, 5));
  book.Write(a, b, At(kDay2, 9, 10));
  book.Write(b, a, At(kDay2, 16, 0));
  book.Write(a, b, At(kDay3, 8, 10));
  book.Write(b, a, At(kDay3, 8, 20, 5), "vrácení", JournalKind::kUndo);

  QString problem;
  const std::optional<Visit> v =
      FindVisit(book.root(), kImei, {since, picked < 0 ? QString() : reads[picked]}, &problem);
  QVERIFY2(v, qPrintable(problem));
  QVERIFY(v->firstRead);
  QCOMPARE(v->firstRead->path, reads[firstRead]);
  QCOMPARE(v->previous.has_value(), previous >= 0);
  if (previous >= 0) QCOMPARE(v->previous->path, reads[previous]);
  QCOMPARE(v->between, between);
  QCOMPARE(v->writes, writes);
  QCOMPARE(v->first, times[firstRead]);
  QCOMPARE(v->last, last);
}

void VisitRecordTest::noVisit_data() {
  QTest::addColumn<QString>("imei");
  QTest::addColumn<QDate>("since");
  QTest::addColumn<QString>("picked");
  QTest::addColumn<QString>("problem");
  QTest::newRow("not an IMEI") << "../x" << QDate() << "" << "„../x“ není IMEI";
  QTest::newRow("a panel the book does not hold") << "356938035643810" << QDate() << ""
                                                  << "V knize není žádné celé načtení ústředny 356938035643810 ani zápis do ní.";
  QTest::newRow("no read since") << kImei << kDay1.addDays(1) << ""
                                 << "V knize není od 2026-11-03 žádné celé načtení ústředny 356938035643809 ani zápis do ní.";
  QTest::newRow("a file that is not one of the panel's reads")
      << kImei << QDate() << "elsewhere.cfg" << "není konfigurace ústředny 356938035643809 v knize";
}

void VisitRecordTest::noVisit() {
  QFETCH(QString, imei);
  QFETCH(QDate, since);
  QFETCH(QString, picked);
  QFETCH(QString, problem);
  Book book;
  book.Read(Blank(), At(kDay1, 10, 0));
  book.Write(Blank(), Named(Blank(), 0, 1, "x"), At(kDay1, 12, 0));
  if (!picked.isEmpty()) {
    picked = book.dir.filePath(picked);
    QFile::copy(BookConfigs(book.root(), kImei).first().path, picked);
  }
  QString said;
  QVERIFY(!FindVisit(book.root(), imei, {since, picked}, &said));
  QVERIFY2(said.contains(problem), qPrintable(said));
  QVERIFY(!MakeVisitRecord(book.root(), imei, {since, picked}, &said));
}

// Yesterday's read, then brenta's own write after it; today the panel holds
// a change of its own, and three writes go, the last taken back.
void VisitRecordTest::wholeVisit() {
  Book book;
  const QByteArray yesterday = Named(Blank(), 0, 0, "vchod");
  book.Read(yesterday, At(kDay1, 10, 0));
  const QByteArray leftBehind = Named(yesterday, 0, 2, "dílna");
  book.Write(yesterday, leftBehind, At(kDay1, 10, 30), "/home/technik/dum.cfg");
  QByteArray found = Named(leftBehind, 1, 4, "sklep");  // the panel's own change
  book.Read(found, At(kDay2, 14, 0));
  QByteArray edit1 = Named(found, 0, 0, "hlavní vchod");
  book.Write(found, edit1, At(kDay2, 14, 10));
  QByteArray edit2 = edit1;
  Put(edit2, kMemKeypad, "code", 0, 3, QByteArray("9471\0", 5));
  book.Write(edit1, edit2, At(kDay2, 14, 20));
  const QByteArray edit3 = Named(edit2, 0, 5, "garáž");
  book.Write(edit2, edit3, At(kDay2, 14, 30));
  book.Write(edit3, edit2, At(kDay2, 14, 40, 7), "vrácení zápisu 000005", JournalKind::kUndo);
  QString error;
  QVERIFY(WriteNotes(book.root(), kImei, {QStringLiteral("Novákovi, Lipová 12"), {}}, &error));
  QVERIFY(KeepFirmware(book.root(), kImei, QStringLiteral("GSM-7 v3.12"), &error));

  QString problem;
  const std::optional<VisitRecord> r = MakeVisitRecord(book.root(), kImei, {}, &problem);
  QVERIFY2(r, qPrintable(problem));
  QCOMPARE(r->panelName, QStringLiteral("Novákovi, Lipová 12"));
  QCOMPARE(r->date, kDay2);
  const QString text = PaperText(r->paper);
  for (const QString& fact : {QStringLiteral("Novákovi, Lipová 12"), kImei, QStringLiteral("GSM-7 v3.12"),
                              QStringLiteral("9. 11. 2026 14:00"), QStringLiteral("9. 11. 2026 14:40")})
    QVERIFY2(text.contains(fact), qPrintable(fact));
  // The panel's own change, and not what brenta wrote after the read.
  QVERIFY(text.contains(QStringLiteral("drátové vstupy › modul 1 › vstup 4 › název||sklep")));
  QVERIFY(!text.contains(QStringLiteral("dílna")));
  QVERIFY(text.contains(QStringLiteral("se zápisy do ústředny, které po ní následovaly")));
  // Each write with its fields; the code masked, and the undo named.
  for (const QString& line :
       {QStringLiteral("14:10:00 – ulož změny"), QStringLiteral("drátové vstupy › modul 0 › vstup 0 › název|vchod|hlavní vchod"),
        QStringLiteral("14:20:00 – ulož změny"), QStringLiteral("klávesnice › uživatelé 1 - 16 › uživatel 4 › heslo|••••|••••"),
        QStringLiteral("14:30:00 – ulož změny – vráceno v 14:40:07"),
        QStringLiteral("drátové vstupy › modul 0 › vstup 5 › název||garáž"),
        QStringLiteral("14:40:07 – vrácení zápisu z 14:30:00"), QStringLiteral("drátové vstupy › modul 0 › vstup 5 › název|garáž|"),
        QStringLiteral("podpis technika"), QStringLiteral("podpis zákazníka")})
    QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
  QCOMPARE(text.count(QStringLiteral("vráceno v")), 1);

  // The PDF: the same words, no code; the same bytes but the creation time.
  const QByteArray pdf = VisitRecordPdf(*r);
  const QString read = PdfText(pdf);
  for (const QString& word : {QStringLiteral("záznam o návštěvě"), QStringLiteral("sklep"), QStringLiteral("garáž"),
                              QStringLiteral("vráceno v 14:40:07"), QStringLiteral("podpis zákazníka")})
    QVERIFY2(read.contains(word), qPrintable(word + QStringLiteral("\n---\n") + read));
  QVERIFY(!read.contains(QStringLiteral("9471")));
}

// The newest day the panel was written on without a whole read (or the
// day --since names): the visit is that day from its first write, its
// writes shown against the last read with brenta's writes after it.
void VisitRecordTest::visitWithoutRead_data() {
  QTest::addColumn<QDate>("since");
  QTest::newRow("the newest day") << QDate();
  QTest::newRow("since a day") << kDay2;
}

void VisitRecordTest::visitWithoutRead() {
  QFETCH(QDate, since);
  Book book;
  const QByteArray a = Blank(), b = Named(a, 0, 0, "vchod"), c = Named(b, 0, 1, "okno");
  book.Read(a, At(kDay1, 10, 0));
  book.Write(a, b, At(kDay1, 10, 30));
  book.Write(b, c, At(kDay2, 9, 15));
  book.Write(c, b, At(kDay2, 9, 40), "vrácení", JournalKind::kUndo);
  QString problem;
  const std::optional<Visit> v = FindVisit(book.root(), kImei, {since, {}}, &problem);
  QVERIFY2(v, qPrintable(problem));
  QVERIFY(!v->firstRead);
  QVERIFY(v->previous);
  QCOMPARE(v->previous->time, At(kDay1, 10, 0));
  QCOMPARE(v->between, QList<qsizetype>{0});
  QCOMPARE(v->writes, (QList<qsizetype>{1, 2}));
  QCOMPARE(v->first, At(kDay2, 9, 15));
  QCOMPARE(v->last, At(kDay2, 9, 40));
  const std::optional<VisitRecord> r = MakeVisitRecord(book.root(), *v, &problem);
  QVERIFY2(r, qPrintable(problem));
  const QString text = PaperText(r->paper);
  for (const QString& line :
       {QStringLiteral("Při návštěvě nebyla ústředna celá načtena"),
        QStringLiteral("09:15:00 – ulož změny – vráceno v 09:40:00"),
        QStringLiteral("drátové vstupy › modul 0 › vstup 1 › název||okno"),
        QStringLiteral("09:40:00 – vrácení zápisu z 09:15:00")})
    QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
  QVERIFY(!text.contains(QStringLiteral("vstup 0 › název")));
}

// A paper of what is not there, what went partly, and what was not known.
void VisitRecordTest::edges_data() {
  QTest::addColumn<QString>("scene");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("absent");
  QTest::newRow("a first visit, nothing written")
      << "first" << QStringList{"V knize není žádná dřívější konfigurace ústředny: první návštěva.",
                                "Do ústředny nebylo nic zapsáno.", "ústředna\nbez názvu", "firmware\nneznámý"}
      << QStringList{"beze změny"};
  QTest::newRow("nothing changed since")
      << "same" << QStringList{"Srovnáno s konfigurací minulé návštěvy z 2. 11. 2026 10:00.", "beze změny"}
      << QStringList{"následovaly"};
  QTest::newRow("a write cut short, one not taken back")
      << "partly" << QStringList{"14:10:00 – ulož změny – zapsáno 1 z 2 částí", "modul 0 › vstup 0 › název||a",
                                 "14:20:00 – vrácení zápisu z 14:10:00 – zapsáno 0 z 2 částí"}
      << QStringList{"vráceno v", "heslo"};
  QTest::newRow("earlier bytes unknown")
      << "unknown" << QStringList{"drátové vstupy 0x1000–0x11ff|neznámo|zapsáno"} << QStringList{"název"};
  QTest::newRow("the same bytes written again") << "again" << QStringList{"žádné pole se nezměnilo||"}
                                                << QStringList{"název"};
  QTest::newRow("bytes outside the settings") << "outside" << QStringList{"0x20000–0x2000f||zapsáno"}
                                              << QStringList{"žádné pole"};
}

void VisitRecordTest::edges() {
  QFETCH(QString, scene);
  QFETCH(QStringList, lines);
  QFETCH(QStringList, absent);
  Book book;
  const QByteArray a = Blank();
  if (scene != QLatin1String("first")) book.Read(a, At(kDay1, 10, 0));
  book.Read(a, At(kDay2, 14, 0));
  if (scene == QLatin1String("partly")) {
    // Chunks in two blocks, the first of them accepted.
    QByteArray b = Named(a, 0, 0, "a");
    Put(b, kMemKeypad, "code", 0, 0, QByteArray("1234\0", 5));
    book.Write(a, b, At(kDay2, 14, 10), "ulož změny", JournalKind::kWrite, 1);
    book.Write(b, a, At(kDay2, 14, 20), "vrácení", JournalKind::kUndo, 0);
  }
  if (scene == QLatin1String("unknown"))
    book.Write(a, Named(a, 0, 0, "a"), At(kDay2, 14, 10), "ulož změny", JournalKind::kWrite, -1, false);
  if (scene == QLatin1String("again")) {
    // A chunk sent as the panel held it: the chunk plan of a change, with no change in it.
    const QByteArray b = Named(a, 0, 0, "a");
    book.Write(a, b, At(kDay2, 14, 10));
    JournalEntry e = JournalEntries(book.folder()).last();
    QFile::remove(e.path);
    for (JournalChunk& c : e.chunks) c.sent = *c.before;
    JournalWriter journal;
    QString error;
    QVERIFY(journal.Begin(book.folder(), JournalKind::kWrite, "ulož změny", e.chunks, At(kDay2, 14, 10), &error));
    QVERIFY(journal.Accepted(0, &error));
  }
  if (scene == QLatin1String("outside")) {
    // The history cleared: zeros at its own address.
    JournalWriter journal;
    QString error;
    const std::vector<JournalChunk> zeros{{0x20000, QByteArray(16, '\0'), QByteArray(16, '\x5a'), false}};
    QVERIFY(journal.Begin(book.folder(), JournalKind::kWrite, "historie", zeros, At(kDay2, 14, 10), &error));
    QVERIFY(journal.Accepted(0, &error));
  }
  QString problem;
  const std::optional<VisitRecord> r = MakeVisitRecord(book.root(), kImei, {}, &problem);
  QVERIFY2(r, qPrintable(problem));
  const QString text = PaperText(r->paper);
  for (const QString& line : lines) QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
  for (const QString& line : absent) QVERIFY2(!text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
  QVERIFY(!text.contains(QStringLiteral("1234")));
}

// A write of every wired input's name: its rows go on over pages, each page
// with the table's header, none lost or cut.
void VisitRecordTest::longWrite() {
  Book book;
  const QByteArray a = Blank();
  book.Read(a, At(kDay2, 14, 0));
  QByteArray b = a;
  constexpr int kModules = 17, kInputs = 16;
  for (int unit = 0; unit < kModules; ++unit)
    for (int row = 0; row < kInputs; ++row)
      b = Named(b, unit, row, QStringLiteral("čidlo %1").arg(unit * kInputs + row).toUtf8().constData());
  book.Write(a, b, At(kDay2, 14, 10), "/home/technik/dum.cfg");
  QString problem;
  const std::optional<VisitRecord> r = MakeVisitRecord(book.root(), kImei, {}, &problem);
  QVERIFY2(r, qPrintable(problem));
  int pages = 0;
  const QByteArray pdf = VisitRecordPdf(*r, &pages);
  QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
  // Each name once, on a page that shows the table's header.
  QList<int> seen;
  static const QRegularExpression name(QStringLiteral("čidlo (\\d+)"));
  for (int page = 1; page <= pages; ++page) {
    const QString text = PdfText(pdf, page, page);
    QRegularExpressionMatchIterator it = name.globalMatch(text);
    if (it.hasNext()) QVERIFY2(text.contains(QStringLiteral("nově")), qPrintable(text));
    while (it.hasNext()) seen << it.next().captured(1).toInt();
  }
  std::sort(seen.begin(), seen.end());
  QList<int> all(kModules * kInputs);
  std::iota(all.begin(), all.end(), 0);
  QCOMPARE(seen, all);
}

// In English every text of the record is English: no Czech text of its own
// is left, and the dates are written the English way.
void VisitRecordTest::english() {
  Book book;
  const QByteArray a = Blank(), b = Named(a, 0, 0, "x");
  book.Read(a, At(kDay1, 10, 0));
  book.Read(b, At(kDay2, 14, 0));
  book.Write(b, a, At(kDay2, 14, 10), "ulož změny", JournalKind::kWrite, 1);
  book.Write(a, b, At(kDay2, 14, 20), "vrácení", JournalKind::kUndo);
  book.Read(b, At(kDay2, 14, 30));
  const LanguageScope english(TextLanguage::kEnglish);
  QString problem;
  const std::optional<VisitRecord> r = MakeVisitRecord(book.root(), kImei, {}, &problem);
  QVERIFY2(r, qPrintable(problem));
  const QString text = PaperText(r->paper) + QLatin1Char('\n') + r->documentTitle;
  QVERIFY2(text.contains(QStringLiteral("9 Nov 2026 14:00")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("14:20:00 – undo of the write of 14:10:00")), qPrintable(text));
  static const QRegularExpression placeholder(QStringLiteral("%[0-9]"));
  for (int id = 2100; id <= 2140; ++id) {
    for (const QString& piece : CzechStr(id).split(placeholder)) {
      if (piece.trimmed().size() < 4 || EnglishStr(id).contains(piece)) continue;
      QVERIFY2(!text.contains(piece), qPrintable(QStringLiteral("%1: %2\n---\n%3").arg(id).arg(piece, text)));
    }
  }
}

// What the panel answered is kept as one line a person can read.
void VisitRecordTest::firmware_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("kept");
  QTest::newRow("as answered") << "BRENTA-SIM 1.00" << "BRENTA-SIM 1.00";
  QTest::newRow("blanks and line ends") << "  GSM 7\r\n v3 \n" << "GSM 7 v3";
  QTest::newRow("an escape sequence") << "v1\x1b[2J" << "v1\uFFFD[2J";
  QTest::newRow("too long") << QString(300, QLatin1Char('9')) << QString(kMaxFirmwareLength, QLatin1Char('9'));
  QTest::newRow("nothing") << "" << "";
}

void VisitRecordTest::firmware() {
  QFETCH(QString, answer);
  QFETCH(QString, kept);
  Book book;
  QVERIFY(QDir().mkpath(book.folder()));
  QString error;
  QVERIFY2(KeepFirmware(book.root(), kImei, answer, &error), qPrintable(error));
  QCOMPARE(KeptFirmware(book.root(), kImei), kept);
  // An empty answer keeps what was there.
  QVERIFY(KeepFirmware(book.root(), kImei, QString(), &error));
  QCOMPARE(KeptFirmware(book.root(), kImei), kept);
}

// A FIFO (or anything else) in the file's place is not read, nor waited for.
void VisitRecordTest::firmwareNotAFile() {
  Book book;
  QVERIFY(QDir().mkpath(book.folder()));
  QCOMPARE(::mkfifo(QFile::encodeName(FirmwarePath(book.root(), kImei)).constData(), 0600), 0);
  QCOMPARE(KeptFirmware(book.root(), kImei), QString());
}

// Exact where the name is fixed by what it must be; otherwise whatever the
// rule makes of it must be one file name on Windows and Linux, keeping the
// letters it can.
void VisitRecordTest::fileName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("file");   // "": any name that keeps `keeps`
  QTest::addColumn<QString>("keeps");
  QTest::newRow("a family") << "Novákovi" << "Novákovi-2026-12-19.pdf" << "";
  QTest::newRow("blanks kept") << "Novákovi, Lipová 12" << "Novákovi, Lipová 12-2026-12-19.pdf" << "";
  QTest::newRow("nothing left") << "/:*?" << "brenta-2026-12-19.pdf" << "";
  QTest::newRow("empty") << "" << "brenta-2026-12-19.pdf" << "";
  QTest::newRow("no path") << "../../etc/passwd" << "" << "passwd";
  QTest::newRow("Windows' forbidden characters") << "a<b>c:d\"e|f?g*h\\i" << "" << "i";
  QTest::newRow("control characters") << "Nov\x1b]0;x\x07ák\r\nLipová\t1" << "" << "Lipová";
  QTest::newRow("dots and blanks at the ends") << " .hidden. " << "" << "hidden";
  QTest::newRow("a letter outside the plane") << "dům 🏠" << "" << "dům";
  QTest::newRow("a half of a pair") << QString(QChar(0xD83C)) + "x" << "" << "x";
  QTest::newRow("a direction override") << QString::fromUtf8("ab\u202Egfp.exe") << "" << "gfp";
}

void VisitRecordTest::fileName() {
  QFETCH(QString, name);
  QFETCH(QString, file);
  QFETCH(QString, keeps);
  const QString made = PaperFileName(name, QDate(2026, 12, 19));
  if (!file.isEmpty()) {
    QCOMPARE(made, file);
    return;
  }
  QVERIFY2(made.endsWith(QStringLiteral("-2026-12-19.pdf")) && made.contains(keeps), qPrintable(made));
  QVERIFY2(!made.startsWith(QLatin1Char('.')) && !made.startsWith(QLatin1Char(' ')), qPrintable(made));
  // (A half of a surrogate pair reads as U+FFFD here.)
  for (char32_t c : made.toUcs4()) {
    QVERIFY2(c >= 0x80 || !QByteArrayView("<>:\"/\\|?*").contains(char(c)), qPrintable(made));
    QVERIFY2(QChar::category(c) != QChar::Other_Control && QChar::category(c) != QChar::Other_Format &&
                 QChar::category(c) != QChar::Other_Surrogate && c != 0xFFFD,
             qPrintable(made));
  }
}

void VisitRecordTest::folder() {
  QStandardPaths::setTestModeEnabled(true);
  QCOMPARE(PaperFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/brenta");
  // A name a file system takes: at most 255 bytes.
  const QString longName(300, QChar(0x159));  // ř
  QVERIFY(PaperFileName(longName, QDate(2026, 12, 19)).toUtf8().size() <= 255);
}

QTEST_MAIN(VisitRecordTest)
#include "tst_visitrecord.moc"
