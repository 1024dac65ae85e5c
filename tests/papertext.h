// The printed papers as a reader gets them: the text of a PDF through
// poppler's pdftotext (one string per page), a PDF without its creation
// time, and the demonstration house of brenta-sim as a settings file.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include "panel/cfglayout.h"
#include "simdemo.h"

namespace papertext {

// The text of every page of `pdf`, in reading order; empty when pdftotext
// could not read it.
inline QStringList PageTexts(const QByteArray& pdf) {
  QTemporaryFile file;
  if (!file.open() || file.write(pdf) != pdf.size()) return {};
  file.flush();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file.fileName(),
                                        QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  // The font's ligatures ("ﬁ") as their letters.
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput())
                          .normalized(QString::NormalizationForm_KC)
                          .split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// The PDF's bytes with its creation time blanked out.
inline QByteArray WithoutCreationTime(QByteArray pdf) {
  static const QRegularExpression date(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
  QString text = QString::fromLatin1(pdf);
  text.replace(date, QStringLiteral("/CreationDate ()"));
  return text.toLatin1();
}

// The demonstration house (brenta-sim without --seed or --fill) as a
// settings file.
inline QByteArray DemoCfg() {
  const QByteArray memory = DemoMemory();
  QByteArray cfg;
  for (const CfgSlice& s : kCfgSlices) cfg += memory.mid(int(s.panelAddress), s.size);
  return cfg;
}

}  // namespace papertext
