// Helpers for the page tests: faults on a chosen request, the requests as
// short text, and the texts the status line showed.
#pragma once

#include <QLineEdit>
#include <QStringList>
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
  f.sim->Call([k, fault](SimPanel& p) {
    if (k == 0) {
      p.faults() = fault;
      p.onRequest = nullptr;
      return;
    }
    auto seen = std::make_shared<int>(0);
    p.onRequest = [&p, k, fault, seen](const SimLogEntry&) {
      if (++*seen == k) p.faults() = fault;
    };
  });
}

// "1 r 0xb000 564" per request: command, operation, address, length.
inline QStringList Plan(const QList<SimLogEntry>& log) {
  QStringList out;
  for (const SimLogEntry& e : log)
    out << QStringLiteral("%1 %2 0x%3 %4")
               .arg(e.header.command)
               .arg(QChar(e.header.operation))
               .arg(e.header.address, 0, 16)
               .arg(e.header.length);
  return out;
}

// Every text the status line shows from now on.
class StatusTexts {
 public:
  explicit StatusTexts(PageFixture& f) {
    auto* line = qobject_cast<QLineEdit*>(f.dlg->Control(1000));
    if (line) QObject::connect(line, &QLineEdit::textChanged, &guard_, [this](const QString& t) { texts << t; });
  }
  QStringList texts;

 private:
  QObject guard_;
};

inline void Screenshot(PageFixture& f, const QString& name) {
  const QByteArray dir = qgetenv("BRENTA_SHOTS");
  if (dir.isEmpty()) QSKIP("BRENTA_SHOTS not set");
  QVERIFY(f.dlg->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name));
}

}  // namespace pagetest
