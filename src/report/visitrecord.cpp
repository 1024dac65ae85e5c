#include "report/visitrecord.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <functional>
#include <span>

#include "panel/bookfirmware.h"
#include "panel/cfgdiff.h"
#include "panel/cfglayout.h"
#include "panel/knownpanel.h"
#include "panel/paneltext.h"
#include "panel/printable.h"

namespace {

// String ids.
constexpr int kTitle = 2100;          // "záznam o návštěvě"
constexpr int kPanel = 2101;          // "ústředna"
constexpr int kImei = 2102;           // "IMEI"
constexpr int kFirmware = 2103;       // "firmware"
constexpr int kFirstContact = 2104;   // "první spojení"
constexpr int kLastContact = 2105;    // "poslední spojení"
constexpr int kChangedSince = 2106;   // "změny na ústředně od minulé návštěvy"
constexpr int kNoChange = 2107;       // "beze změny"
constexpr int kPreviousVisit = 2108;  // "minulá návštěva: %1 …"
constexpr int kNoPrevious = 2109;     // no earlier configuration in the book
constexpr int kWrites = 2110;         // "zápisy do ústředny"
constexpr int kNoWrites = 2111;       // "nic nebylo zapsáno"
constexpr int kField = 2112;          // "pole"
constexpr int kAtPrevious = 2113;     // "minulá návštěva"
constexpr int kAtVisit = 2114;        // "při návštěvě"
constexpr int kBefore = 2115;         // "dříve"
constexpr int kAfter = 2116;          // "nově"
constexpr int kWriteTitle = 2117;     // "%1 – %2"
constexpr int kUndoneBy = 2118;       // " – vráceno v %1"
constexpr int kUndoOf = 2119;         // "vrácení zápisu z %1"
constexpr int kPartly = 2120;         // " – zapsáno %1 z %2 částí"
constexpr int kNoField = 2121;        // "žádné pole se nezměnilo"
constexpr int kUnknownBefore = 2122;  // "neznámo"
constexpr int kWritten = 2123;        // "zapsáno"
constexpr int kInstaller = 2124;      // "podpis technika"
constexpr int kCustomer = 2125;       // "podpis zákazníka"
constexpr int kNotKnown = 2126;       // "neznámý"
constexpr int kNoName = 2127;         // "bez názvu"
constexpr int kNotImei = 2128;        // "„%1“ není IMEI"
constexpr int kNoRead = 2129;         // the book holds no read of the panel
constexpr int kNoReadSince = 2130;    // … none since %2
constexpr int kNotConfig = 2131;      // "%1 není konfigurace ústředny %2 v knize"
constexpr int kCannotRead = 2132;     // "%1 nelze přečíst"
constexpr int kWithWrites = 2133;     // the same, the writes after it put over it
constexpr int kDocumentTitle = 2134;  // "záznam o návštěvě – %1 – %2"
constexpr int kNotRead = 2141;        // not read whole at the visit: its changes unknown

QString TimeText(const QDateTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

// An entry's time as the record names it: the time alone on the visit's
// day, with the date on another one.
QString WhenText(const QDateTime& t, const QDate& day) {
  return t.date() == day ? TimeText(t) : PanelDateTime(t);
}

bool ReadConfig(const QString& path, QByteArray* image, QString* problem) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) *image = file.read(kCfgFileSize + 1);
  if (image->size() == kCfgFileSize) return true;
  *problem = PanelStr(kCannotRead).arg(path);
  return false;
}

std::span<const uint8_t> Bytes(const QByteArray& b) {
  return {reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())};
}

// `image` with what the panel accepted of `entry` put over it.
QByteArray Written(const QByteArray& image, const JournalEntry& entry) {
  KnownPanel known;
  for (const JournalChunk& c : entry.chunks)
    if (c.accepted) known.Record(c.address, Bytes(c.sent));
  return known.Over(image);
}

// Whether `chunk` holds no byte of a settings file (the history's clearing).
bool OutsideSettings(const JournalChunk& chunk) {
  KnownPanel k;
  k.Record(chunk.address, Bytes(chunk.sent));
  return !k.knowsAny();
}

// What `entry` changed, as rows of field, before, after; the chunks whose
// earlier bytes were never known, and those outside the settings, are named
// by their place.
QList<QStringList> ChangedRows(const QByteArray& base, const JournalEntry& entry) {
  KnownPanel before, after;
  QList<QStringList> rows;
  for (const JournalChunk& c : entry.chunks) {
    if (!c.accepted) continue;
    if (!c.before || OutsideSettings(c)) {
      if (c.before != c.sent)
        rows << QStringList{ChunkName(c.address, int(c.sent.size())),
                            c.before ? QString() : PanelStr(kUnknownBefore), PanelStr(kWritten)};
      continue;
    }
    before.Record(c.address, Bytes(*c.before));
    after.Record(c.address, Bytes(*c.before));
  }
  for (const JournalChunk& c : entry.chunks)
    if (c.accepted && c.before) after.Record(c.address, Bytes(c.sent));
  QList<QStringList> fields;
  for (const FieldDifference& d : Differences(before.Over(base), after.Over(base)))
    fields << QStringList{d.label, d.textA, d.textB};
  return fields + rows;
}

ReportTable WriteTable(const Visit& visit, const QByteArray& base, qsizetype place) {
  const QList<JournalEntry>& journal = visit.journal;
  const JournalEntry& e = journal[place];
  const QDate day = visit.first.date();
  QString source = PrintableText(e.source);
  // An undo takes back the entry before it: undo takes the newest one.
  if (e.kind == JournalKind::kUndo && place > 0)
    source = PanelStr(kUndoOf).arg(WhenText(journal[place - 1].started, day));
  QString title = PanelStr(kWriteTitle).arg(WhenText(e.started, day), source);
  if (!e.finished()) title += PanelStr(kPartly).arg(e.acceptedCount()).arg(e.chunks.size());
  // Taken back by an undo of the same visit.
  if (visit.writes.contains(place + 1)) {
    const JournalEntry& next = journal[place + 1];
    if (next.kind == JournalKind::kUndo && next.finished())
      title += PanelStr(kUndoneBy).arg(WhenText(next.started, day));
  }
  ReportTable t;
  t.title = title;
  t.header = {PanelLabel(kField), PanelLabel(kBefore), PanelLabel(kAfter)};
  t.rows = ChangedRows(base, e);
  if (t.rows.isEmpty()) t.rows << QStringList{PanelStr(kNoField), QString(), QString()};
  return t;
}

}  // namespace

std::optional<Visit> FindVisit(const QString& root, const QString& imei, const VisitPick& pick, QString* problem,
                               const QDateTime& now) {
  if (!IsImei(imei)) {
    *problem = PanelStr(kNotImei).arg(imei);
    return std::nullopt;
  }
  Visit v;
  v.imei = imei;
  const QList<BookConfig> configs = DatedConfigs(BookConfigs(root, imei, now));
  v.journal = JournalEntries(PanelFolder(root, imei));
  // The first read of the visit; on a day the panel was written but not
  // read, its first write. The visit ends with that day (invalid: no end).
  std::optional<qsizetype> read;
  QDateTime begin, end;
  auto firstRead = [&](const std::function<bool(const BookConfig&)>& from) {
    for (qsizetype i = 0; i < configs.size(); ++i)
      if (from(configs[i])) return std::optional(i);
    return std::optional<qsizetype>();
  };
  auto firstWrite = [&](const std::function<bool(const QDateTime&)>& from) {
    QDateTime first;
    for (const JournalEntry& e : v.journal)
      if (from(e.started) && (!first.isValid() || e.started < first)) first = e.started;
    return first;
  };
  if (!pick.firstRead.isEmpty()) {
    read = firstRead([&](const BookConfig& c) { return QFileInfo(c.path) == QFileInfo(pick.firstRead); });
    if (!read) {
      *problem = PanelStr(kNotConfig).arg(pick.firstRead, imei);
      return std::nullopt;
    }
  } else if (pick.since.isValid()) {
    read = firstRead([&](const BookConfig& c) { return c.time.date() >= pick.since; });
    begin = read ? configs[*read].time : firstWrite([&](const QDateTime& t) { return t.date() >= pick.since; });
    if (!begin.isValid()) {
      *problem = PanelStr(kNoReadSince).arg(imei, pick.since.toString(Qt::ISODate));
      return std::nullopt;
    }
  } else {
    // The newest day of either; a write dated past the clock's tolerance
    // is the wrong clock's, as a configuration so dated is.
    const QDateTime latest = now.addSecs(kFutureToleranceSeconds);
    QDate writeDay;
    for (const JournalEntry& e : v.journal)
      if (e.started <= latest && (!writeDay.isValid() || e.started.date() > writeDay)) writeDay = e.started.date();
    const QDate readDay = configs.isEmpty() ? QDate() : configs.last().time.date();
    if (readDay.isValid() && (!writeDay.isValid() || readDay >= writeDay))
      read = firstRead([&](const BookConfig& c) { return c.time.date() == readDay; });
    else if (writeDay.isValid())
      begin = firstWrite([&](const QDateTime& t) { return t.date() == writeDay; });
    if (!read && !begin.isValid()) {
      *problem = PanelStr(kNoRead).arg(imei);
      return std::nullopt;
    }
  }
  if (read) {
    v.firstRead = configs[*read];
    begin = v.firstRead->time;
  }
  if (!pick.since.isValid()) end = begin.date().addDays(1).startOfDay();
  auto inVisit = [&](const QDateTime& t) { return t >= begin && (!end.isValid() || t < end); };

  if (read && *read > 0) v.previous = configs[*read - 1];
  if (!read)
    for (const BookConfig& c : configs)
      if (c.time < begin) v.previous = c;
  v.first = v.last = begin;
  for (const BookConfig& c : configs)
    if (inVisit(c.time) && c.time > v.last) v.last = c.time;
  for (qsizetype i = 0; i < v.journal.size(); ++i) {
    const QDateTime& started = v.journal[i].started;
    if (inVisit(started)) {
      v.writes << i;
      v.last = std::max(v.last, started);
    } else if (v.previous && started >= v.previous->time && started < begin) {
      v.between << i;
    }
  }
  return v;
}

std::optional<VisitRecord> MakeVisitRecord(const QString& root, const Visit& visit, QString* problem) {
  // What the panel held when the visit began, as far as the book knows.
  QByteArray earlier(kCfgFileSize, '\0');
  if (visit.previous) {
    if (!ReadConfig(visit.previous->path, &earlier, problem)) return std::nullopt;
    // What brenta itself wrote after that read is no change of the panel's.
    for (qsizetype i : visit.between) earlier = Written(earlier, visit.journal[i]);
  }
  QByteArray read = earlier;
  if (visit.firstRead && !ReadConfig(visit.firstRead->path, &read, problem)) return std::nullopt;
  const PanelNotes notes = ReadNotes(root, visit.imei);
  const QString name = PrintableText(notes.name.trimmed());
  const QString firmware = KeptFirmware(root, visit.imei);

  VisitRecord r;
  r.panelName = name;
  r.date = visit.first.date();
  r.documentTitle = PanelStr(kDocumentTitle).arg(name.isEmpty() ? visit.imei : name, PanelDateTime(visit.first));
  Paper& p = r.paper;
  p.title = PanelLabel(kTitle);
  // One paper from the top: most visits fit on a page.
  p.titleTop = 0;
  p.facts = {{PanelLabel(kPanel), name.isEmpty() ? PanelStr(kNoName) : name},
             {PanelLabel(kImei), visit.imei},
             {PanelLabel(kFirmware), firmware.isEmpty() ? PanelStr(kNotKnown) : firmware},
             {PanelLabel(kFirstContact), PanelDateTime(visit.first)},
             {PanelLabel(kLastContact), PanelDateTime(visit.last)}};

  ReportSection changed;
  changed.title = PanelLabel(kChangedSince);
  changed.newPage = false;
  if (!visit.firstRead) {
    changed.lines << PanelStr(kNotRead);
  } else if (!visit.previous) {
    changed.lines << PanelStr(kNoPrevious);
  } else {
    changed.lines << PanelStr(visit.between.isEmpty() ? kPreviousVisit : kWithWrites)
                         .arg(PanelDateTime(visit.previous->time));
    ReportTable t;
    t.header = {PanelLabel(kField), PanelLabel(kAtPrevious), PanelLabel(kAtVisit)};
    for (const FieldDifference& d : Differences(earlier, read)) t.rows << QStringList{d.label, d.textA, d.textB};
    if (t.rows.isEmpty())
      changed.lines << PanelStr(kNoChange);
    else
      changed.tables << t;
  }
  p.sections << changed;

  ReportSection writes;
  writes.title = PanelLabel(kWrites);
  writes.newPage = false;
  if (visit.writes.isEmpty()) writes.lines << PanelStr(kNoWrites);
  for (qsizetype i : visit.writes) writes.tables << WriteTable(visit, read, i);
  p.sections << writes;
  p.signatures = {PanelLabel(kInstaller), PanelLabel(kCustomer)};
  return r;
}

std::optional<VisitRecord> MakeVisitRecord(const QString& root, const QString& imei, const VisitPick& pick,
                                           QString* problem) {
  const std::optional<Visit> visit = FindVisit(root, imei, pick, problem);
  if (!visit) return std::nullopt;
  return MakeVisitRecord(root, *visit, problem);
}

QByteArray VisitRecordPdf(const VisitRecord& record, int* pages) {
  return PaperPdf(record.paper, record.documentTitle, pages);
}
