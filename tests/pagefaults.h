// Helpers for the page tests: faults on a chosen request, the requests as
// short text, the texts the status line showed and what the progress bar
// showed.
#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>

#include "pagefixture.h"

Q_DECLARE_METATYPE(SimFaults)

namespace pagetest {

inline const QString kRead = QStringLiteral("data načtena ");
inline const QString kReadError = QStringLiteral("chyba čtení dat");
inline const QString kSaved = QStringLiteral("data uložena");
inline const QString kSaveError = QStringLiteral("chyba uložení dat");
inline const QString kWrongPassword = QStringLiteral("nesprávné heslo");
inline const QString kTransfer = QStringLiteral("přenos");

// The final word of a status line: a multi-chunk write cut short adds how
// many of its chunks went and that it can be finished (tst_writeback and
// tst_savechanges check that part).
inline QString FinalWord(const QString& status) {
  const qsizetype at = status.indexOf(QStringLiteral(" – zapsáno "));
  return at < 0 ? status : status.left(at);
}

inline SimFaults Silence(int n) {
  SimFaults s;
  s.silence = n;
  return s;
}
inline SimFaults Short(int by = 1) {
  SimFaults s;
  s.shortBy = by;
  return s;
}
inline SimFaults WrongPassword() {
  SimFaults s;
  s.wrongPassword = true;
  return s;
}

// Spoils request number `k` from now on (0 = the next one) with `fault`.
inline void FaultAt(PageFixture& f, int k, const SimFaults& fault) {
  if (k > 0) {
    f.sim->FaultsAtRequest(k, fault);
    return;
  }
  f.sim->Call([fault](SimPanel& p) {
    p.faults() = fault;
    p.onRequest = nullptr;
  });
}

// The columns "fault" and "status" with the three ways a read fails: no
// answer, an answer `shortBy` bytes short, the wrong password.
inline void AddReadFaultRows(int shortBy = 1) {
  QTest::addColumn<SimFaults>("fault");
  QTest::addColumn<QString>("status");
  QTest::newRow("silence") << Silence(1) << kReadError;
  QTest::newRow("short answer") << Short(shortBy) << kReadError;
  QTest::newRow("wrong password") << WrongPassword() << kWrongPassword;
}

// "1 r 0xb000 564": command, operation, address, length.
inline QString PlanLine(int command, char op, uint32_t address, uint32_t length) {
  return QStringLiteral("%1 %2 0x%3 %4").arg(command).arg(QChar(op)).arg(address, 0, 16).arg(length);
}

// One PlanLine per request.
inline QStringList Plan(const QList<SimLogEntry>& log) {
  QStringList out;
  for (const SimLogEntry& e : log)
    out << PlanLine(e.header.command, char(e.header.operation), e.header.address, e.header.length);
  return out;
}

// The memory requests for `length` bytes at `address`: chunks of 512, the
// last one shorter.
inline QStringList ChunkRequests(char op, uint32_t address, uint32_t length) {
  QStringList out;
  for (uint32_t at = 0; at < length; at += 512) out << PlanLine(1, op, address + at, std::min(512u, length - at));
  return out;
}

// The payloads of `count` requests from `from` on (-1: to the end), one after the other.
inline QByteArray Sent(const QList<SimLogEntry>& log, int from = 0, int count = -1) {
  QByteArray out;
  for (const SimLogEntry& e : log.mid(from, count)) out += e.payload;
  return out;
}

inline void Put(QByteArray& b, int at, const QByteArray& bytes) { b.replace(at, bytes.size(), bytes); }

// Every text the status line shows from now on; `onText` (when set) sees
// each one as it comes.
class StatusTexts {
 public:
  explicit StatusTexts(PageFixture& f) {
    auto* line = qobject_cast<QLineEdit*>(f.dlg->Control(1000));
    if (line)
      QObject::connect(line, &QLineEdit::textChanged, &guard_, [this](const QString& t) {
        texts << t;
        if (onText) onText(t);
      });
  }
  QStringList texts;
  std::function<void(const QString&)> onText;

 private:
  QObject guard_;
};

// The maxima the transfer progress bar had while shown, and the last value
// it showed, from now on.
class ProgressSeen {
 public:
  explicit ProgressSeen(PageFixture& f)
      : bar(f.dlg->findChild<QProgressBar*>(QStringLiteral("transferProgress"))) {
    if (bar)
      QObject::connect(bar, &QProgressBar::valueChanged, &guard_, [this](int v) {
        if (!bar->isVisible()) return;
        if (!maxima.contains(bar->maximum())) maxima << bar->maximum();
        lastValue = v;
      });
  }
  QProgressBar* const bar;
  QList<int> maxima;
  int lastValue = -1;

 private:
  QObject guard_;
};

inline void Screenshot(PageFixture& f, const QString& name) {
  const QByteArray dir = qgetenv("BRENTA_SHOTS");
  if (dir.isEmpty()) QSKIP("BRENTA_SHOTS not set");
  // What the screen shows where the window is, not a rendering of the widget.
  QScreen* screen = f.dlg->screen();
  QVERIFY(screen);
  const QRect frame = f.dlg->frameGeometry();
  const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  QVERIFY(shot.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name));
}

}  // namespace pagetest
