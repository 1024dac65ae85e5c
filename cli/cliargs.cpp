#include "cliargs.h"

#include "clitext.h"
#include "panel/csvlists.h"
#include "panel/passwordstore.h"

namespace {

CliArgs Fail(const QString& error) {
  CliArgs a;
  a.error = error;
  return a;
}

}  // namespace

CliArgs ParseCliArgs(const QStringList& args) {
  CliArgs a;
  QStringList positional;
  bool haveOutput = false;

  for (qsizetype i = 0; i < args.size(); ++i) {
    QString arg = args[i];
    if (arg == QLatin1String("--")) {
      positional += args.mid(i + 1);
      break;
    }
    if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
      a.command = CliCommand::kHelp;
      return a;
    }
    if (arg == QLatin1String("--set")) {
      a.setClock = true;
      continue;
    }
    if (arg == QLatin1String("--show-codes")) {
      a.showCodes = true;
      continue;
    }
    if (arg == QLatin1String("--with-codes")) {
      a.withCodes = true;
      continue;
    }
    if (arg == QLatin1String("--book")) {
      a.book = true;
      continue;
    }
    if (arg == QLatin1String("--no-backup")) {
      a.noBackup = true;
      continue;
    }
    if (arg == QLatin1String("--resume")) {
      a.resume = true;
      continue;
    }
    if (arg == QLatin1String("--password-stdin")) {
      a.passwordStdin = true;
      continue;
    }
    if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
      positional << arg;
      continue;
    }
    // Options with a value: "--name VALUE" or "--name=VALUE" ("-o FILE").
    QString name = arg;
    std::optional<QString> value;
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    if (arg.startsWith(QLatin1String("--")) && eq > 0) {
      name = arg.left(eq);
      value = arg.mid(eq + 1);
    }
    if (name != QLatin1String("--port") && name != QLatin1String("--password") &&
        name != QLatin1String("--timeout") && name != QLatin1String("-o") &&
        name != QLatin1String("--changed-from"))
      return Fail(QStringLiteral("unknown option %1").arg(name));
    if (!value) {
      if (i + 1 >= args.size()) return Fail(QStringLiteral("%1 needs a value").arg(name));
      value = args[++i];
    }
    if (name == QLatin1String("--port")) {
      if (value->isEmpty()) return Fail(QStringLiteral("--port needs a path"));
      a.port = *value;
    } else if (name == QLatin1String("--password")) {
      a.password = *value;
    } else if (name == QLatin1String("--timeout")) {
      const std::optional<uint32_t> t = ParseNumber(*value);
      if (!t || *t < 1 || *t > uint32_t(kMaxTimeout))
        return Fail(QStringLiteral("--timeout takes a number from 1 to %1").arg(kMaxTimeout));
      a.timeout = static_cast<int>(*t);
    } else if (name == QLatin1String("--changed-from")) {
      if (value->isEmpty()) return Fail(QStringLiteral("--changed-from needs a file name"));
      a.changedFrom = *value;
    } else {
      if (value->isEmpty()) return Fail(QStringLiteral("-o needs a file name"));
      a.file = *value;
      haveOutput = true;
    }
  }

  if (positional.isEmpty()) return Fail(QStringLiteral("no command given"));
  const QString command = positional.takeFirst();
  auto expect = [&](int count, const char* shape) -> QString {
    if (positional.size() == count) return {};
    return QStringLiteral("usage: %1").arg(QLatin1String(shape));
  };

  QString problem;
  if (command == QLatin1String("probe")) {
    a.command = CliCommand::kProbe;
    problem = expect(0, "probe");
  } else if (command == QLatin1String("info")) {
    a.command = CliCommand::kInfo;
    problem = expect(0, "info");
  } else if (command == QLatin1String("clock")) {
    a.command = CliCommand::kClock;
    problem = expect(0, "clock [--set]");
  } else if (command == QLatin1String("read")) {
    a.command = CliCommand::kRead;
    problem = expect(2, "read ADDR LEN [-o FILE]");
  } else if (command == QLatin1String("write")) {
    a.command = CliCommand::kWrite;
    problem = expect(2, "write ADDR FILE");
  } else if (command == QLatin1String("credit")) {
    a.command = CliCommand::kCredit;
    problem = expect(1, "credit CODE");
  } else if (command == QLatin1String("backup")) {
    a.command = CliCommand::kBackup;
    // With --book the file is optional: the book keeps the copy.
    problem = a.book && positional.isEmpty() ? QString() : expect(1, "backup FILE.cfg | backup --book [FILE.cfg]");
  } else if (command == QLatin1String("restore")) {
    a.command = CliCommand::kRestore;
    problem = expect(1, "restore [--changed-from OLD.cfg] [--no-backup] FILE.cfg | restore --resume FILE.cfg");
  } else if (command == QLatin1String("undo")) {
    a.command = CliCommand::kUndo;
    problem = expect(0, "undo");
  } else if (command == QLatin1String("book")) {
    a.command = CliCommand::kBook;
    if (!positional.isEmpty() && positional[0] == QLatin1String("diff")) {
      a.command = CliCommand::kBookDiff;
      positional.removeFirst();
      problem = expect(1, "book diff IMEI [--show-codes]");
    } else {
      problem = expect(0, "book | book diff IMEI [--show-codes]");
    }
  } else if (command == QLatin1String("diff")) {
    a.command = CliCommand::kDiff;
    problem = expect(2, "diff A.cfg B.cfg [--show-codes]");
  } else if (command == QLatin1String("export")) {
    a.command = CliCommand::kExport;
    problem = expect(3, "export KIND FILE.cfg OUT.csv [--with-codes]");
  } else if (command == QLatin1String("import")) {
    a.command = CliCommand::kImport;
    problem = expect(3, "import KIND FILE.cfg IN.csv -o NEW.cfg");
  } else if (command == QLatin1String("report")) {
    a.command = CliCommand::kReport;
    problem = expect(2, "report FILE.cfg OUT.pdf");
  } else if (command == QLatin1String("password")) {
    a.command = CliCommand::kPassword;
    const QString action = positional.value(0);
    if (action == QLatin1String("list")) {
      a.passwordAction = PasswordAction::kList;
      problem = expect(1, "password list");
    } else if (action == QLatin1String("set") || action == QLatin1String("forget")) {
      a.passwordAction = action == QLatin1String("set") ? PasswordAction::kSet : PasswordAction::kForget;
      problem = expect(2, action == QLatin1String("set") ? "password set IMEI" : "password forget IMEI");
    } else {
      problem = QStringLiteral("usage: password set IMEI | password forget IMEI | password list");
    }
  } else {
    return Fail(QStringLiteral("unknown command \"%1\"").arg(command));
  }
  // A failed diff command line keeps its command: diff has exit codes of its own.
  const auto fail = [&a](const QString& error) {
    CliArgs f = Fail(error);
    if (a.command == CliCommand::kDiff || a.command == CliCommand::kBookDiff) f.command = a.command;
    return f;
  };
  if (!problem.isEmpty()) return fail(problem);
  if (a.passwordStdin && a.password)
    return fail(QStringLiteral("--password and --password-stdin exclude each other"));
  if (a.command == CliCommand::kPassword) {
    if (a.password || a.passwordStdin)
      return Fail(QStringLiteral("the password commands take no --password or --password-stdin: "
                                 "password set reads the password from standard input"));
    if (a.passwordAction != PasswordAction::kList) {
      a.imei = positional[1];
      if (!PasswordStore::IsKey(a.imei))
        return Fail(QStringLiteral("IMEI \"%1\" is not an IMEI (8 to 20 digits)").arg(a.imei));
    }
    return a;
  }
  if (a.setClock && a.command != CliCommand::kClock)
    return fail(QStringLiteral("--set belongs to the clock command"));
  if (haveOutput && a.command != CliCommand::kRead && a.command != CliCommand::kImport)
    return fail(QStringLiteral("-o belongs to the read and import commands"));
  if (a.withCodes && a.command != CliCommand::kExport)
    return Fail(QStringLiteral("--with-codes belongs to the export command"));
  if (a.showCodes && a.command != CliCommand::kDiff && a.command != CliCommand::kBookDiff)
    return Fail(QStringLiteral("--show-codes belongs to the diff and book diff commands"));
  if (a.book && a.command != CliCommand::kBackup) return fail(QStringLiteral("--book belongs to the backup command"));
  if ((a.noBackup || a.resume) && a.command != CliCommand::kRestore)
    return fail(QStringLiteral("%1 belongs to the restore command").arg(QLatin1String(a.resume ? "--resume" : "--no-backup")));
  if (a.resume && (a.noBackup || !a.changedFrom.isEmpty()))
    return fail(QStringLiteral("--resume reads nothing and compares nothing: it goes without --no-backup and "
                               "--changed-from"));
  if (a.command == CliCommand::kBookDiff) {
    a.imei = positional[0];
    return a;
  }
  if (!a.changedFrom.isEmpty() && a.command != CliCommand::kRestore)
    return fail(QStringLiteral("--changed-from belongs to the restore command"));
  if (a.command == CliCommand::kDiff) {
    if (positional[0].isEmpty() || positional[1].isEmpty()) return fail(QStringLiteral("A.cfg and B.cfg must be named"));
    a.file = positional[0];
    a.otherFile = positional[1];
    return a;
  }

  if (a.command == CliCommand::kExport || a.command == CliCommand::kImport) {
    if (!CsvListByName(positional[0]))
      return Fail(QStringLiteral("KIND must be one of %1").arg(CsvListNames().join(QStringLiteral(", "))));
    if (positional[1].isEmpty() || positional[2].isEmpty()) return Fail(QStringLiteral("both files must be named"));
    if (a.command == CliCommand::kImport && !haveOutput)
      return Fail(QStringLiteral("import needs -o NEW.cfg: the file the new settings go to"));
    a.list = positional[0];
    a.csvFile = positional[2];
    if (a.command == CliCommand::kExport) {
      a.file = positional[1];
    } else {
      a.otherFile = positional[1];  // the settings the list goes into; a.file is -o
    }
    return a;
  }
  if (a.command == CliCommand::kReport) {
    if (positional[0].isEmpty() || positional[1].isEmpty()) return Fail(QStringLiteral("both files must be named"));
    a.file = positional[0];
    a.pdfFile = positional[1];
    return a;
  }
  if (a.command == CliCommand::kRead || a.command == CliCommand::kWrite) {
    const std::optional<uint32_t> address = ParseNumber(positional[0]);
    if (!address) return Fail(QStringLiteral("ADDR \"%1\" is not a number").arg(positional[0]));
    a.address = *address;
  }
  if (a.command == CliCommand::kRead) {
    const std::optional<uint32_t> length = ParseNumber(positional[1]);
    if (!length) return Fail(QStringLiteral("LEN \"%1\" is not a number").arg(positional[1]));
    if (*length < 1 || *length > kMaxReadLength)
      return Fail(QStringLiteral("LEN must be 1 to %1").arg(kMaxReadLength));
    if (uint64_t(a.address) + *length > 0x100000000ull)
      return Fail(QStringLiteral("ADDR + LEN goes past the last address 0xffffffff"));
    a.length = *length;
  }
  if (a.command == CliCommand::kWrite) {
    if (positional[1].isEmpty()) return Fail(QStringLiteral("FILE must be named"));
    a.file = positional[1];
  }
  if ((a.command == CliCommand::kBackup || a.command == CliCommand::kRestore) && !positional.isEmpty()) {
    if (positional[0].isEmpty()) return Fail(QStringLiteral("FILE.cfg must be named"));
    a.file = positional[0];
  }
  if (a.command == CliCommand::kCredit) a.code = positional[0];
  return a;
}

QString CliUsage() {
  return QStringLiteral(
      "usage: brenta-cli [--port PATH] [--password PW | --password-stdin] [--timeout T] COMMAND\n"
      "\n"
      "Commands:\n"
      "  probe                    send the probe; print the port when the panel answers\n"
      "  info                     print the GSM module's firmware, IMEI and signal strength\n"
      "  clock [--set]            print the panel time, or set it from this computer's clock\n"
      "  read ADDR LEN [-o FILE]  read LEN bytes from ADDR: hex dump, or raw bytes into FILE\n"
      "  write ADDR FILE          write FILE's bytes to ADDR\n"
      "  credit CODE              ask for the SIM card's credit with the operator's code\n"
      "  backup FILE.cfg          read the whole configuration (the seven blocks of a\n"
      "                           settings file) into FILE.cfg; no file on failure\n"
      "  backup --book [FILE.cfg] ask the panel's IMEI, read the whole configuration and\n"
      "                           save it in the panel book as a new file named by the\n"
      "                           time (and into FILE.cfg when named); prints the book\n"
      "                           file's path as its last line\n"
      "  restore FILE.cfg         ask the panel's IMEI, read the whole panel into the book\n"
      "                           (prints \"copy of the panel: PATH\"), record the chunks\n"
      "                           in the panel's write journal, then write the whole\n"
      "                           configuration of FILE.cfg (91872 bytes); tells which\n"
      "                           blocks were written if it stops\n"
      "  restore --changed-from OLD.cfg FILE.cfg\n"
      "                           the same, writing only the chunks where FILE.cfg differs\n"
      "                           from OLD.cfg (the panel is taken to hold OLD.cfg); prints\n"
      "                           how many\n"
      "  restore --no-backup ...  no copy into the book first, and says so; the journal\n"
      "                           then knows what the panel held only from OLD.cfg\n"
      "  restore --resume FILE.cfg\n"
      "                           finish the panel's last write when it was a write of\n"
      "                           FILE.cfg: only the chunks the panel did not accept\n"
      "  undo                     take back the panel's last write: read its chunks back\n"
      "                           and, if the panel still holds what was written, write\n"
      "                           the earlier bytes; otherwise write nothing and list the\n"
      "                           fields that differ. Chunks whose earlier bytes are\n"
      "                           unknown are listed and left alone. An undo is a write\n"
      "                           too: a second undo writes the undone bytes again\n"
      "  book                     list the panels of the book, one a line: IMEI, name,\n"
      "                           last visit, number of configurations (tab-separated)\n"
      "  book diff IMEI [--show-codes]\n"
      "                           the differences between the panel's two newest\n"
      "                           configurations in the book, as diff prints them\n"
      "  diff A.cfg B.cfg [--show-codes]\n"
      "                           list every setting that differs between two settings\n"
      "                           files, after a count line; keypad codes show as ••••\n"
      "                           unless --show-codes; no panel needed\n"
      "  export KIND FILE.cfg OUT.csv [--with-codes]\n"
      "                           write one list of FILE.cfg as CSV (UTF-8, header row of\n"
      "                           the field labels); KIND is numbers, users, wired,\n"
      "                           wireless or subsystems; keypad codes only with\n"
      "                           --with-codes; no panel needed\n"
      "  import KIND FILE.cfg IN.csv -o NEW.cfg\n"
      "                           write NEW.cfg: FILE.cfg with the list read from IN.csv;\n"
      "                           any bad row is reported with its line and then no\n"
      "                           file is written; no panel needed\n"
      "  report FILE.cfg OUT.pdf  print the whole configuration of FILE.cfg as a PDF\n"
      "                           (A4, keypad codes masked); no panel needed\n"
      "  password set IMEI        store the password of the panel with this IMEI in the\n"
      "                           desktop keyring; it is read from standard input (no\n"
      "                           echo on a terminal)\n"
      "  password forget IMEI     remove that panel's password from the keyring\n"
      "  password list            print the IMEIs the keyring holds a password for (and\n"
      "                           \"default\", a password moved from an earlier brenta.ini)\n"
      "ADDR and LEN are decimal or 0x-hex. Blocks move in chunks of at most 512 bytes.\n"
      "\n"
      "Options:\n"
      "  --port PATH      the panel's serial port; without it the ports are probed in\n"
      "                   order (BRENTA_PORTS, then the system's ports) and the first\n"
      "                   that answers is used\n"
      "  --password-stdin read the panel password from the first line of standard input\n"
      "  --password PW    the panel password; other users of this computer see it in the\n"
      "                   process list: prefer --password-stdin or the keyring\n"
      "  --timeout T      wait T tenths of a second of silence for every answer\n"
      "                   (default: 2 s for queries and the clock, 10 s for memory,\n"
      "                   40 s for the credit query)\n"
      "Without --password-stdin or --password the factory password is used; when the\n"
      "panel refuses it, each password the keyring holds for brenta is tried once with\n"
      "the IMEI query, and the first the panel takes is used.\n"
      "\n"
      "Exit codes: 0 done; 1 usage, or a file that cannot be read, written or restored;\n"
      "2 port cannot be opened or no port answers;\n"
      "3 no answer (a write chunk is sent again at most 3 more times, a read chunk too);\n"
      "4 wrong password (restore writes on and ends with 4).\n"
      "The panel commands that use the book end with 3 as well when the panel's IMEI\n"
      "answer is no IMEI, and with 1 when the book or the journal cannot be written,\n"
      "restore --resume finds nothing to resume or a last write of another file, or\n"
      "undo finds no write or a panel changed since (nothing is then written).\n"
      "diff and book diff: 0 the same settings, 1 they differ, 2 a file is not a\n"
      "settings file or cannot be read, fewer than two configurations of the panel,\n"
      "or a bad command line.\n"
      "password: 0 done; 1 bad command line, no keyring (the reason is told), or\n"
      "(forget) no password stored for the IMEI.\n"
      "export, import, report: 0 done; 1 bad command line, a file that cannot be read\n"
      "or written, or (import) rows that cannot be taken.\n"
      "On a terminal, backup and restore show their progress on standard error.\n"
      "\n"
      "The panel book is the folder BRENTA_BOOK, else brenta/panels in the documents\n"
      "folder: a folder per panel named by its IMEI, with the configurations, a notes\n"
      "file (name and notes) and the journal of the last 20 writes.\n");
}
