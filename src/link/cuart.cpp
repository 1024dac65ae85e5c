// What both systems' serial ports share: the port table, the bookkeeping of
// an opening, and the hand-over of a lost port to the GUI thread. The
// system's side is in cuart_unix.cpp or cuart_win.cpp.
#include "link/cuart.h"

#include <QDir>
#include <QMetaObject>

namespace {

// Port names are compared as the system compares them: device paths
// exactly, Windows' COM names in any case.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseSensitive;
#endif

}  // namespace

QStringList Cuart::ScanPortTable() {
  QStringList table;
  // The system's own list separator: ':' on Linux, ';' on Windows, where a
  // colon is part of a port's name ("COM3:").
  const QString env = qEnvironmentVariable("BRENTA_PORTS");
  for (const QString& entry : env.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
    const QString p = entry.trimmed();
    if (!p.isEmpty()) table << p;
  }
  for (const QString& p : SystemPorts())
    if (!table.contains(p, kNameCase)) table << p;
  return table;
}

int Cuart::Open(int index) {
  lastError_.clear();
  lastProblem_ = OpenProblem::kNone;
  lastDeviceGroup_.clear();
  if (index < 0 || index >= table_.size()) return kNoSuchIndex;
  ++openings_;
  readThreshold_ = 1;
  openPath_ = table_[index];
  return OpenEntry(openPath_);
}

void Cuart::Fail(OpenProblem problem, const QString& reason, const QString& group) {
  lastProblem_ = problem;
  lastError_ = reason;
  lastDeviceGroup_ = group;
}

void Cuart::LostLater(quint64 opening) {
  QMetaObject::invokeMethod(
      this,
      [this, opening] {
        if (openings_ == opening && IsOpen()) emit lost();
      },
      Qt::QueuedConnection);
}
