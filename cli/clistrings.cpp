#include "clistrings.h"

#include <QFile>
#include <QFileInfo>

#include "cliargs.h"
#include "panel/paneltext.h"

QString CliStr(clistr::Id id) { return PanelStr(id); }

QString BytesText(qint64 n) { return PanelCount(n, clistr::kByte, clistr::kBytesFew, clistr::kBytes); }

QString OpenProblem(const QFile& file) {
  const QFileInfo info(file.fileName());
  if (!info.exists()) return CliStr(clistr::kNoSuchFile);
  if (info.isDir()) return CliStr(clistr::kIsFolder);
  if (!info.isReadable()) return CliStr(clistr::kAccessDenied);
  return file.errorString();
}

QString ReadProblem(const QFile& file, const QString& reason) {
  return file.error() != QFileDevice::NoError ? OpenProblem(file) : reason;
}

QString CliUsage() {
  return CliStr(clistr::kHelp1) + CliStr(clistr::kHelp2) + CliStr(clistr::kHelp3) + CliStr(clistr::kHelp4) + CliStr(clistr::kHelp5);
}
