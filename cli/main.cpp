// brenta-cli: the panel link from the command line, for installers' scripts
// and for diagnosis. See CliUsage() for the commands and exit codes.
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <memory>
#include <QDateTime>
#include <QFile>
#include <csignal>
#include <cstdio>

#include "clidiff.h"
#include "clivisit.h"
#include "clipasswords.h"
#include "clilists.h"
#include "cliargs.h"
#include "clistrings.h"
#include "clitemplate.h"
#include "clitext.h"
#include "panel/cfglayout.h"
#include "panel/inputfile.h"
#include "panel/language.h"
#include "panel/panelbook.h"
#include "link/console.h"
#include "link/panellink.h"
#include "link/safefile.h"
#include "link/settings.h"
#include "panelbackup.h"
#include "panelclient.h"
#include "report/configreport.h"
#include "report/visitrecord.h"

namespace {

void Print(FILE* stream, const QString& text) { WriteText(stream, text); }

// The progress line of backup and restore: shown only on a terminal, one
// line per block, rewritten in place after every chunk.
bool g_showProgress = false;
bool g_progressLineOpen = false;

void EndProgressLine() {
  if (!g_progressLineOpen) return;
  g_progressLineOpen = false;
  Print(stderr, QStringLiteral("\n"));
}

void ShowProgress(const TransferProgress& progress) {
  if (!g_showProgress) return;
  Print(stderr, QLatin1Char('\r') + ProgressText(progress));
  g_progressLineOpen = true;
  if (progress.done == progress.all) EndProgressLine();
}

void Say(const QString& text) {
  EndProgressLine();
  Print(stderr, QStringLiteral("brenta-cli: ") + text + '\n');
}

int ReadInputFile(const QString& path, uint32_t address, QByteArray* bytes) {
  QFile file(path);
  QString reason;
  const std::optional<FileStart> read = ReadRegularFile(&file, kMaxWriteLength, Longer::kTakeStart, &reason);
  if (!read) {
    Say(CliStr(clistr::kCannotRead).arg(path, ReadProblem(file, reason)));
    return kExitUsage;
  }
  *bytes = read->bytes;
  if (bytes->isEmpty()) {
    Say(CliStr(clistr::kEmptyNothingToWrite).arg(path));
    return kExitUsage;
  }
  if (!read->whole()) {
    Say(CliStr(clistr::kLargerThan).arg(path, BytesText(kMaxWriteLength)));
    return kExitUsage;
  }
  if (uint64_t(address) + uint64_t(bytes->size()) > 0x100000000ull) {
    Say(CliStr(clistr::kNotBelowTop).arg(path));
    return kExitUsage;
  }
  return kExitDone;
}

// A configuration to restore: the whole *.cfg image or nothing. Part of a
// configuration is never sent.
int ReadConfigFile(const QString& path, QByteArray* image) {
  QFile file(path);
  QString reason;
  const std::optional<FileStart> read = ReadRegularFile(&file, kCfgFileSize, Longer::kTakeStart, &reason);
  if (!read) {
    Say(CliStr(clistr::kCannotRead).arg(path, ReadProblem(file, reason)));
    return kExitUsage;
  }
  *image = read->bytes;
  if (image->size() < kCfgFileSize) {
    Say(CliStr(clistr::kConfigShort).arg(path, BytesText(image->size()), QString::number(kCfgFileSize)));
    return kExitUsage;
  }
  if (!read->whole()) Say(CliStr(clistr::kConfigLonger).arg(path, QString::number(kCfgFileSize)));
  return kExitDone;
}

int WriteOutputFile(const QString& path, const QByteArray& bytes) {
  QString reason;
  if (!WriteFileSafely(path, bytes, &reason)) {
    Say(CliStr(clistr::kCannotWrite).arg(path, reason));
    return kExitUsage;
  }
  return kExitDone;
}

// restore --changed-from: both files whole, and the chunks where they differ.
int ReadChangedPlan(const CliArgs& args, QByteArray* old, QByteArray* input, CfgChunkPlan* plan) {
  int rc = ReadConfigFile(args.changedFrom, old);
  if (rc == kExitDone) rc = ReadConfigFile(args.file, input);
  if (rc == kExitDone) *plan = ChangedPlan(*old, *input);
  return rc;
}

// What the commands of the panel book say, print and show.
VisitIo Io() { return {Say, [](const QString& text) { Print(stdout, text); }, ShowProgress}; }

// report FILE.cfg OUT.pdf: the printed report of the whole settings file,
// the PDF the window's "tisk" writes of it. The panel is the one of the book
// folder the file lies in, or the one --imei names (its name and notes from
// the book); the firmware is known only from --firmware.
int RunReport(const CliArgs& args) {
  QByteArray image;
  QString reason;
  if (!ReadSettingsFile(args.file, &image, &reason)) {
    Say(reason);
    return kExitUsage;
  }
  ReportFacts facts = FileReportFacts(args.file);
  if (!args.imei.isEmpty() && args.imei != facts.imei) {
    facts.imei = args.imei;
    const PanelNotes notes = ReadNotes(BookRoot(), args.imei);
    facts.panelName = notes.name.trimmed();
    facts.notes = notes.notes;
  }
  facts.firmware = args.firmware;
  facts.printed = QDate::currentDate();
  const QByteArray pdf = ConfigReportPdf(image, facts, args.allRows ? ReportRows::kAll : ReportRows::kInUse);
  if (!WriteFileSafely(args.pdfFile, pdf, &reason)) {
    Say(CliStr(clistr::kCannotWrite).arg(args.pdfFile, reason));
    return kExitUsage;
  }
  return kExitDone;
}

// book visit IMEI OUT.pdf: the record of the panel's visit (report/visitrecord.h).
int RunBookVisit(const CliArgs& args) {
  QString reason;
  const std::optional<VisitRecord> record = MakeVisitRecord(BookRoot(), args.imei, {args.since, {}}, &reason);
  if (!record) {
    Say(reason);
    return kExitUsage;
  }
  if (!WriteFileSafely(args.pdfFile, VisitRecordPdf(*record), &reason)) {
    Say(CliStr(clistr::kCannotWrite).arg(args.pdfFile, reason));
    return kExitUsage;
  }
  return kExitDone;
}

int Run(const CliArgs& args) {
  if (args.command == CliCommand::kReport) return RunReport(args);
  if (args.command == CliCommand::kBookVisit) return RunBookVisit(args);
  if (args.command == CliCommand::kDiff) {
    QString report;
    const int rc = args.defaults ? RunDiffDefaults(args.file, args.showCodes, &report, Say)
                                 : RunDiff(args.file, args.otherFile, args.showCodes, &report, Say);
    Print(stdout, report);
    return rc;
  }
  if (args.command == CliCommand::kExport) return RunExport(args.list, args.file, args.csvFile, args.withCodes, Say);
  if (args.command == CliCommand::kImport)
    return RunImport(args.list, args.otherFile, args.csvFile, args.file, Say);
  if (args.command == CliCommand::kBook) return ListBook(BookRoot(), Io());
  if (args.command == CliCommand::kBookDiff) return BookDiff(BookRoot(), args.imei, args.showCodes, Io());
  if (args.command == CliCommand::kTemplate)
    return RunTemplateApply({args.templateFile, args.parts, args.otherFile, args.file, args.panels}, BookRoot(), Say,
                            [](const QString& text) { Print(stdout, text); });
  if (args.command == CliCommand::kBookNote || args.command == CliCommand::kBookName)
    return AddBookNote(BookRoot(), args.imei, args.text, args.command == CliCommand::kBookName, Io());
  if (args.command == CliCommand::kBookNotes) return PrintBookNotes(BookRoot(), args.imei, Io());
  if (args.command == CliCommand::kBookLog) return PrintBookLog(BookRoot(), args.imei, Io());
  if (args.command == CliCommand::kPassword)
    return RunPasswordCommand(args, Say, [](const QString& text) { Print(stdout, text); });
  QByteArray input;
  QByteArray old;
  CfgChunkPlan changed;
  const bool onlyChanged = args.command == CliCommand::kRestore && !args.changedFrom.isEmpty();
  if (onlyChanged) {
    const int rc = ReadChangedPlan(args, &old, &input, &changed);
    if (rc != kExitDone) return rc;
    if (ChunkCount(changed) == 0) {
      Print(stdout, CliStr(clistr::kNothingToWriteSame).arg(args.file, args.changedFrom) + QLatin1Char('\n'));
      return kExitDone;
    }
  }
  if (args.command == CliCommand::kWrite) {
    const int rc = ReadInputFile(args.file, args.address, &input);
    if (rc != kExitDone) return rc;
  }
  if (args.command == CliCommand::kRestore && !onlyChanged) {
    const int rc = ReadConfigFile(args.file, &input);
    if (rc != kExitDone) return rc;
  }
  // The backup's file is opened before the panel is read, so a path that
  // cannot be written costs no transfer. Until the commit the bytes go to a
  // temporary file; an existing file is replaced only by a whole backup.
  SafeFile backupFile(args.file);
  QString reason;
  if (args.command == CliCommand::kBackup && !args.file.isEmpty() && !backupFile.Open(&reason)) {
    Say(CliStr(clistr::kCannotWrite).arg(args.file, reason));
    return kExitUsage;
  }

  // The password: --password-stdin, --password, else what the panel takes
  // of the factory password and the keyring's (after the port is found).
  std::optional<QString> given = args.password;
  if (args.passwordStdin) {
    given = ReadPasswordLine(kStandardInput, CliStr(clistr::kPanelPasswordPrompt), &reason);
    if (!given) {
      Say(reason);
      return kExitUsage;
    }
  }

  PanelLink link;
  PanelClient client(link, given.value_or(DefaultPanelPassword()), args.timeout, Say);
  QString port;
  int rc = client.Connect(args.port, args.command == CliCommand::kProbe, &port);
  if (rc != kExitDone) return rc;
  if (!given && args.command != CliCommand::kProbe)
    client.SetPassword(PanelPassword(link, args.timeout.value_or(PanelClient::kQueryTimeout), Say));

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
    case CliCommand::kBackup: {
      if (args.book)
        return BackupToBook(client, BookRoot(), Io(), [&](const QByteArray& image) {
          if (args.file.isEmpty() || backupFile.Commit(image, &reason)) return int(kExitDone);
          Say(CliStr(clistr::kCannotWrite).arg(args.file, reason));
          return int(kExitUsage);
        });
      PanelBackup backup(client, Say);
      backup.onProgress = ShowProgress;
      QByteArray image;
      rc = backup.Backup(&image);
      if (rc != kExitDone) {
        // The temporary file goes with backupFile; the file stays.
        Say(QFile::exists(args.file) ? CliStr(clistr::kLeftAsItWas).arg(args.file)
                                     : CliStr(clistr::kNoFileWritten));
        return rc;
      }
      if (!backupFile.Commit(image, &reason)) {
        Say(CliStr(clistr::kCannotWrite).arg(args.file, reason));
        Say(QFile::exists(args.file) ? CliStr(clistr::kLeftAsItWas).arg(args.file)
                                     : CliStr(clistr::kNoFileWritten));
        return kExitUsage;
      }
      return kExitDone;
    }
    case CliCommand::kRestore: {
      if (args.resume) return ResumeRestore(client, BookRoot(), args.file, input, Io());
      int written = -1;
      if (onlyChanged && !args.noBackup) {
        std::optional<MergeSide> side;
        if (args.takeMine) side = MergeSide::kMine;
        if (args.takePanel) side = MergeSide::kPanel;
        int planned = 0;
        rc = MergedRestore(client, BookRoot(), args.file, args.changedFrom, old, input, side, args.showCodes, Io(),
                           &written, &planned);
        if (written >= 0)
          Print(stdout, CliStr(clistr::kChangedChunksWritten).arg(written).arg(planned) + QLatin1Char('\n'));
        return rc;
      }
      if (onlyChanged) Say(CliStr(clistr::kNotChecked).arg(args.changedFrom, args.file));
      rc = JournalledRestore(client, BookRoot(), args.file, input, onlyChanged ? changed : FullWritePlan(), old,
                             args.noBackup, Io(), &written);
      if (onlyChanged && written >= 0)
        Print(stdout, CliStr(clistr::kChangedChunksWritten).arg(written).arg(ChunkCount(changed)) + QLatin1Char('\n'));
      return rc;
    }
    case CliCommand::kUndo:
      return UndoLastWrite(client, BookRoot(), Io());
    case CliCommand::kNone:
    case CliCommand::kHelp:
    case CliCommand::kDiff:
    case CliCommand::kExport:
    case CliCommand::kImport:
    case CliCommand::kReport:
    case CliCommand::kBook:
    case CliCommand::kBookDiff:
    case CliCommand::kBookVisit:
    case CliCommand::kBookNote:
    case CliCommand::kBookNotes:
    case CliCommand::kBookName:
    case CliCommand::kBookLog:
    case CliCommand::kPassword:
    case CliCommand::kTemplate:
      break;
  }
  return kExitUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const CliArgs args = ParseCliArgs(arguments);
  // The papers paint text, which takes a QGuiApplication; without a
  // display it paints on the offscreen platform.
  // Qt's notes that it made up a runtime folder (for the report) and that
  // it reads and writes UTF-8 under a C or POSIX locale say nothing about
  // the command, and would be English in a Czech run.
  static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (message.startsWith(QLatin1String("Detected locale \""))) return;
    previous(type, context, message);
  });
  std::unique_ptr<QCoreApplication> app;
  if ((args.command == CliCommand::kReport || args.command == CliCommand::kBookVisit) && args.ok()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  // A file size limit (ulimit -f) fails the write with "File too large"
  // instead of ending the program: the half-written temporary file is
  // removed and the message says why. (Windows has no such signal.)
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  QCoreApplication::setApplicationName(QStringLiteral("brenta-cli"));
  // Qt's own reasons (a file that cannot be opened) in Czech as well.
  InstallQtTranslation(CurrentLanguage());
  g_showProgress = IsTerminal(kStandardError);

  if (args.command == CliCommand::kHelp) {
    Print(stdout, CliUsage());
    return kExitDone;
  }
  if (!args.ok()) {
    Say(args.error);
    Print(stderr, CliStr(clistr::kTryHelp) + QLatin1Char('\n'));
    const bool diff = args.command == CliCommand::kDiff || args.command == CliCommand::kBookDiff;
    return diff ? int(kDiffTrouble) : int(kExitUsage);
  }
  return Run(args);
}
