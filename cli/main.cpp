// brenta-cli: the panel link from the command line, for installers' scripts
// and for diagnosis. See CliUsage() for the commands and exit codes.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "cliargs.h"
#include "clitext.h"
#include "link/panellink.h"
#include "link/settings.h"
#include "panelclient.h"

namespace {

void Print(FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  std::fflush(stream);
}

void Say(const QString& text) { Print(stderr, QStringLiteral("brenta-cli: ") + text + '\n'); }

int ReadInputFile(const QString& path, uint32_t address, QByteArray* bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Say(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return kExitUsage;
  }
  *bytes = file.read(kMaxWriteLength + 1);
  if (file.error() != QFileDevice::NoError) {
    Say(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return kExitUsage;
  }
  if (bytes->isEmpty()) {
    Say(QStringLiteral("%1 is empty: nothing to write").arg(path));
    return kExitUsage;
  }
  if (bytes->size() > kMaxWriteLength) {
    Say(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxWriteLength));
    return kExitUsage;
  }
  if (uint64_t(address) + uint64_t(bytes->size()) > 0x100000000ull) {
    Say(QStringLiteral("%1 does not fit below address 0xffffffff").arg(path));
    return kExitUsage;
  }
  return kExitDone;
}

int WriteOutputFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    Say(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return kExitUsage;
  }
  return kExitDone;
}

int Run(const CliArgs& args) {
  QByteArray input;
  if (args.command == CliCommand::kWrite) {
    const int rc = ReadInputFile(args.file, args.address, &input);
    if (rc != kExitDone) return rc;
  }

  PanelLink link;
  PanelClient client(link, args.password.value_or(DefaultPanelPassword()), args.timeout, Say);
  QString port;
  int rc = client.Connect(args.port, args.command == CliCommand::kProbe, &port);
  if (rc != kExitDone) return rc;

  QString text;
  switch (args.command) {
    case CliCommand::kProbe:
      Print(stdout, port + '\n');
      return kExitDone;
    case CliCommand::kInfo:
      rc = client.Info(&text);
      if (rc == kExitDone) Print(stdout, text);
      return rc;
    case CliCommand::kClock:
      rc = args.setClock ? client.SetClock(QDateTime::currentDateTime(), &text)
                         : client.Clock(&text);
      if (rc == kExitDone) Print(stdout, text + '\n');
      return rc;
    case CliCommand::kRead: {
      QByteArray bytes;
      rc = client.Read(args.address, args.length, &bytes);
      if (rc != kExitDone) return rc;
      if (!args.file.isEmpty()) return WriteOutputFile(args.file, bytes);
      Print(stdout, HexDump(bytes, args.address));
      return kExitDone;
    }
    case CliCommand::kWrite:
      return client.Write(args.address, input);
    case CliCommand::kCredit:
      rc = client.Credit(args.code, &text);
      if (rc == kExitDone && !text.isEmpty()) Print(stdout, text + '\n');
      return rc;
    case CliCommand::kNone:
    case CliCommand::kHelp:
      break;
  }
  return kExitUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brenta-cli"));

  const CliArgs args = ParseCliArgs(QCoreApplication::arguments().mid(1));
  if (args.command == CliCommand::kHelp) {
    Print(stdout, CliUsage());
    return kExitDone;
  }
  if (!args.ok()) {
    Say(args.error);
    Print(stderr, QStringLiteral("Try 'brenta-cli --help'.\n"));
    return kExitUsage;
  }
  return Run(args);
}
