/*
 * Turns the words of the command line into one CliArgs, or into one that carries an error text. A
 * first pass sorts the words into options, stored straight away, and positional words. The first
 * positional word then picks the command and with it the number of words that must follow. Next
 * come the checks that refuse options of another command or options that exclude each other, and
 * last the positional words are copied into the fields the command uses. The order matters: the
 * copying indexes the positional list without looking at its size, which holds because the count
 * was checked before.
 */
#include "cliargs.h"

#include "clistrings.h"
#include "clitext.h"
#include "panel/csvlists.h"
#include "panel/panelbook.h"
#include "panel/passwordstore.h"

namespace {

// Starts from a fresh CliArgs, so whatever was parsed up to the error is dropped and command is
// back at kNone.
CliArgs Fail(const QString& error) {
  CliArgs a;
  a.error = error;
  return a;
}

// "--set belongs to the clock command".
QString BelongsTo(const char* option, const char* command) {
  return CliStr(clistr::kBelongsTo).arg(QLatin1String(option), QLatin1String(command));
}

}  // namespace

// Returns at the first problem it meets, so one bad command line gives one message. Test ok()
// before using the other fields, because a failed result holds defaults there. The lambda fail
// below is the exception that keeps a command.
CliArgs ParseCliArgs(const QStringList& args) {
  CliArgs a;
  QStringList positional;
  // Set once -o was accepted. Which commands may or must have -o is decided after the loop, when
  // the command is known.
  bool haveOutput = false;
  // Held here until the command proves to be report, because a.imei is also filled from positional
  // words by the book and password commands.
  QString reportImei;  // report --imei

  for (qsizetype i = 0; i < args.size(); ++i) {
    QString arg = args[i];
    if (arg == QLatin1String("--")) {
      // After "--" the rest is positional even with a leading dash: "credit -- -5" gives the words
      // "credit" and "-5".
      positional += args.mid(i + 1);
      break;
    }
    // Help ends the parsing at once, so nothing after it is looked at and the checks below do not
    // run. An error earlier on the line still comes first, and "--port --help" is no call for
    // help, as --port takes that word for its value.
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
    if (arg == QLatin1String("--all")) {
      a.allRows = true;
      continue;
    }
    if (arg == QLatin1String("--defaults")) {
      a.defaults = true;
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
    // Both flags can become true here; that they exclude each other is checked after the loop.
    if (arg == QLatin1String("--take-mine") || arg == QLatin1String("--take-panel")) {
      (arg == QLatin1String("--take-mine") ? a.takeMine : a.takePanel) = true;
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
    // A lone "-" and an empty word count as positional. The flags above match whole words, so
    // "--set=1" gets past them and this test too, and is then refused as the unknown option
    // "--set".
    if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
      positional << arg;
      continue;
    }
    // Options with a value: "--name VALUE" or "--name=VALUE" ("-o FILE").
    QString name = arg;
    // Without a value and with an empty value are different things: "--password=" gives an empty
    // password and leaves the next word alone.
    std::optional<QString> value;
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    // Cuts at the first "=", so "--password=a=b" gives "a=b". The short option has no such form:
    // "-o=x" keeps its whole text as name and is refused as unknown.
    if (arg.startsWith(QLatin1String("--")) && eq > 0) {
      name = arg.left(eq);
      value = arg.mid(eq + 1);
    }
    // Names are checked before a value is fetched, so a mistyped option at the end of the line is
    // reported as unknown, not as lacking a value. The last else of the chain below relies on this
    // list too: a new option added here needs a branch of its own, or it would be treated as -o.
    if (name != QLatin1String("--port") && name != QLatin1String("--password") &&
        name != QLatin1String("--timeout") && name != QLatin1String("-o") &&
        name != QLatin1String("--changed-from") && name != QLatin1String("--imei") &&
        name != QLatin1String("--firmware") && name != QLatin1String("--since") &&
        name != QLatin1String("--parts") && name != QLatin1String("--panels"))
      return Fail(CliStr(clistr::kUnknownOption).arg(name));
    if (!value) {
      if (i + 1 >= args.size()) return Fail(CliStr(clistr::kNeedsValue).arg(name));
      // Takes the next word whatever it looks like, a leading dash included, and moves i on so
      // that the loop does not read it a second time.
      value = args[++i];
    }
    if (name == QLatin1String("--port")) {
      if (value->isEmpty()) return Fail(CliStr(clistr::kNeedsPath).arg(name));
      a.port = *value;
    } else if (name == QLatin1String("--password")) {
      a.password = *value;
    } else if (name == QLatin1String("--timeout")) {
      // Zero is refused as well as anything above kMaxTimeout; the upper bound also makes the cast
      // to int below lossless.
      const std::optional<uint32_t> t = ParseNumber(*value);
      if (!t || *t < 1 || *t > uint32_t(kMaxTimeout))
        return Fail(CliStr(clistr::kTimeoutRange).arg(name).arg(kMaxTimeout));
      a.timeout = static_cast<int>(*t);
    } else if (name == QLatin1String("--imei")) {
      if (!IsImei(*value)) return Fail(CliStr(clistr::kNotImei).arg(*value));
      reportImei = *value;
    } else if (name == QLatin1String("--firmware")) {
      a.firmware = *value;
    } else if (name == QLatin1String("--since")) {
      // A day the calendar does not have, such as 30 February, gives an invalid date and is
      // refused. A valid a.since can therefore stand for "the option was given" further down.
      a.since = QDate::fromString(*value, Qt::ISODate);
      if (!a.since.isValid()) return Fail(CliStr(clistr::kSinceDate).arg(name, *value));
    } else if (name == QLatin1String("--parts")) {
      a.parts = *value;
    } else if (name == QLatin1String("--panels")) {
      // Empty parts are dropped, so "A,,B," gives two entries. A value of commas alone leaves none
      // and is refused, which lets an empty a.panels mean that the option was not given.
      a.panels = value->split(QLatin1Char(','), Qt::SkipEmptyParts);
      if (a.panels.isEmpty()) return Fail(CliStr(clistr::kNeedsValue).arg(name));
    } else if (name == QLatin1String("--changed-from")) {
      if (value->isEmpty()) return Fail(CliStr(clistr::kNeedsFileName).arg(name));
      a.changedFrom = *value;
    } else {
      // Only -o is left at this point.
      if (value->isEmpty()) return Fail(CliStr(clistr::kNeedsFileName).arg(name));
      a.file = *value;
      haveOutput = true;
    }
  }

  if (positional.isEmpty()) return Fail(CliStr(clistr::kNoCommand));
  // The command is the first word that is neither an option nor an option's value, so options may
  // stand before or after it. Taking it out makes positional[0] the command's first argument.
  const QString command = positional.takeFirst();
  // Gives an empty string when the count fits exactly, else the usage text. It sees the list by
  // reference, so the book branches must remove their subcommand before calling it, while template
  // and password leave theirs in and count it.
  auto expect = [&](int count, const char* shape) -> QString {
    if (positional.size() == count) return {};
    return CliStr(clistr::kUsage).arg(QLatin1String(shape));
  };

  // The usage error is collected instead of returned at once, so that a single place below can
  // report it together with the command.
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
    problem = expect(1, "restore [--changed-from OLD.cfg [--take-mine | --take-panel] [--show-codes]] [--no-backup] FILE.cfg | "
                      "restore --resume FILE.cfg");
  } else if (command == QLatin1String("undo")) {
    a.command = CliCommand::kUndo;
    problem = expect(0, "undo");
  } else if (command == QLatin1String("book")) {
    a.command = CliCommand::kBook;
    // A copy, since it is compared again after removeFirst() has changed the list.
    const QString sub = positional.isEmpty() ? QString() : positional[0];
    if (sub == QLatin1String("diff")) {
      a.command = CliCommand::kBookDiff;
      positional.removeFirst();
      problem = expect(1, "book diff IMEI [--show-codes]");
    } else if (!positional.isEmpty() && positional[0] == QLatin1String("visit")) {
      a.command = CliCommand::kBookVisit;
      positional.removeFirst();
      problem = expect(2, "book visit IMEI OUT.pdf [--since DATE]");
    } else if (sub == QLatin1String("note") || sub == QLatin1String("name")) {
      a.command = sub == QLatin1String("note") ? CliCommand::kBookNote : CliCommand::kBookName;
      positional.removeFirst();
      problem = expect(2, sub == QLatin1String("note") ? "book note IMEI TEXT" : "book name IMEI NAME");
    } else if (sub == QLatin1String("notes") || sub == QLatin1String("log")) {
      a.command = sub == QLatin1String("notes") ? CliCommand::kBookNotes : CliCommand::kBookLog;
      positional.removeFirst();
      problem = expect(1, sub == QLatin1String("notes") ? "book notes IMEI" : "book log IMEI");
    } else {
      // An unknown subcommand also ends here: "book foo" has one word where none is expected, and
      // so gets the usage text.
      problem = expect(0, "book | book diff IMEI [--show-codes] | book note IMEI TEXT | book notes IMEI | "
                          "book name IMEI NAME | book log IMEI | book visit IMEI OUT.pdf [--since DATE]");
    }
  } else if (command == QLatin1String("diff")) {
    a.command = CliCommand::kDiff;
    // With --defaults the factory state takes the place of one file, so one name is expected
    // instead of two.
    problem = a.defaults ? expect(1, "diff --defaults FILE.cfg [--show-codes]")
                         : expect(2, "diff A.cfg B.cfg [--show-codes] | diff --defaults FILE.cfg [--show-codes]");
  } else if (command == QLatin1String("export")) {
    a.command = CliCommand::kExport;
    problem = expect(3, "export KIND FILE.cfg OUT.csv [--with-codes]");
  } else if (command == QLatin1String("import")) {
    a.command = CliCommand::kImport;
    problem = expect(3, "import KIND FILE.cfg IN.csv -o NEW.cfg");
  } else if (command == QLatin1String("report")) {
    a.command = CliCommand::kReport;
    problem = expect(2, "report [--all] [--imei IMEI] [--firmware TEXT] FILE.cfg OUT.pdf");
  } else if (command == QLatin1String("template")) {
    a.command = CliCommand::kTemplate;
    // value(0) gives an empty string for an empty list, so a bare "template" gets the usage text
    // instead of an access out of range.
    const bool apply = positional.value(0) == QLatin1String("apply");
    // The counts include the word "apply": three with TEMPLATE.cfg and FILE.cfg, two when --panels
    // takes the place of FILE.cfg.
    const int files = a.panels.isEmpty() ? 3 : 2;
    problem = apply ? expect(files, "template apply TEMPLATE.cfg --parts PARTS (FILE.cfg -o NEW.cfg | --panels IMEI,...)")
                    : CliStr(clistr::kUsage).arg(QLatin1String("template apply TEMPLATE.cfg --parts PARTS ..."));
  } else if (command == QLatin1String("password")) {
    a.command = CliCommand::kPassword;
    // The action stays in the list, which is why the IMEI is read from positional[1] later.
    const QString action = positional.value(0);
    if (action == QLatin1String("list")) {
      a.passwordAction = PasswordAction::kList;
      problem = expect(1, "password list");
    } else if (action == QLatin1String("set") || action == QLatin1String("forget")) {
      a.passwordAction = action == QLatin1String("set") ? PasswordAction::kSet : PasswordAction::kForget;
      problem = expect(2, action == QLatin1String("set") ? "password set IMEI" : "password forget IMEI");
    } else {
      problem = CliStr(clistr::kUsage).arg(QLatin1String("password set IMEI | password forget IMEI | password list"));
    }
  } else {
    return Fail(CliStr(clistr::kUnknownCommand).arg(command));
  }
  // A failed diff command line keeps its command: diff has exit codes of its own.
  const auto fail = [&a](const QString& error) {
    CliArgs f = Fail(error);
    // For diff the general usage code 1 would read as "the files differ", so the caller needs the
    // command to choose 2. "diff A.cfg" fails with kDiff kept, while "read 0" fails with kNone.
    if (a.command == CliCommand::kDiff || a.command == CliCommand::kBookDiff) f.command = a.command;
    return f;
  };
  // Past this line the number of words fits the command, and the fixed indexes below depend on
  // that. Only backup with --book may still have an empty list.
  if (!problem.isEmpty()) return fail(problem);
  // a.password is tested for presence, not content, so an empty --password collides with
  // --password-stdin as well.
  if (a.passwordStdin && a.password)
    return fail(CliStr(clistr::kExcludeEachOther).arg(QLatin1String("--password"), QLatin1String("--password-stdin")));
  if (a.command == CliCommand::kPassword) {
    if (a.password || a.passwordStdin)
      return Fail(CliStr(clistr::kPasswordCommandsAlone));
    // The list action has no second word, so positional[1] may be read for set and forget only.
    if (a.passwordAction != PasswordAction::kList) {
      a.imei = positional[1];
      if (!PasswordStore::IsKey(a.imei))
        return Fail(CliStr(clistr::kNotImeiKey).arg(a.imei));
    }
    return a;
  }
  if (a.setClock && a.command != CliCommand::kClock)
    return fail(BelongsTo("--set", "clock"));
  if (a.command == CliCommand::kTemplate) {
    if (a.password || a.passwordStdin || a.showCodes || a.withCodes || a.book || a.noBackup || a.resume ||
        a.takeMine || a.takePanel || !a.changedFrom.isEmpty() || a.setClock)
      return Fail(CliStr(clistr::kUsage).arg(QLatin1String("template apply TEMPLATE.cfg --parts PARTS ...")));
    if (a.parts.isEmpty()) return Fail(CliStr(clistr::kNeedsParts));
    // Exactly one of -o and --panels must be given. With both, the two sides are true; with
    // neither, both are false; either way they are equal and the line is refused.
    if (haveOutput == !a.panels.isEmpty()) return Fail(CliStr(clistr::kTemplateOutputOrPanels));
    // "all" is accepted only as the sole entry; mixed with IMEIs it fails like any other word that
    // is no IMEI.
    for (const QString& imei : a.panels)
      if (!IsImei(imei) && !(imei == QLatin1String("all") && a.panels.size() == 1))
        return Fail(CliStr(clistr::kNotImei).arg(imei));
    a.templateFile = positional[1];
    if (a.panels.isEmpty()) {
      a.otherFile = positional[2];  // the settings the parts go into; a.file is -o
    }
    if (a.templateFile.isEmpty() || (a.panels.isEmpty() && a.otherFile.isEmpty()))
      return Fail(CliStr(clistr::kBothFilesNamed));
    return a;
  }
  if ((!a.parts.isEmpty() || !a.panels.isEmpty()) && a.command != CliCommand::kTemplate)
    return fail(BelongsTo(a.parts.isEmpty() ? "--panels" : "--parts", "template apply"));
  if (haveOutput && a.command != CliCommand::kRead && a.command != CliCommand::kImport)
    return fail(CliStr(clistr::kBelongsToTwo).arg(QLatin1String("-o"), QLatin1String("read"), QLatin1String("import")));
  if (a.withCodes && a.command != CliCommand::kExport)
    return Fail(BelongsTo("--with-codes", "export"));
  // restore --changed-from lists the fields changed on both sides.
  const bool merges = a.command == CliCommand::kRestore && !a.changedFrom.isEmpty() && !a.noBackup;
  // Restore accepts --show-codes only while merges holds, so adding --no-backup to --changed-from
  // makes it refused here.
  if (a.showCodes && a.command != CliCommand::kDiff && a.command != CliCommand::kBookDiff && !merges)
    return Fail(CliStr(clistr::kBelongsToTwo).arg(QLatin1String("--show-codes"), QLatin1String("diff"), QLatin1String("book diff")));
  if (a.book && a.command != CliCommand::kBackup) return fail(BelongsTo("--book", "backup"));
  if (a.defaults && a.command != CliCommand::kDiff) return fail(BelongsTo("--defaults", "diff"));
  if (a.command != CliCommand::kReport) {
    if (a.allRows) return fail(BelongsTo("--all", "report"));
    if (!reportImei.isEmpty()) return fail(BelongsTo("--imei", "report"));
    if (!a.firmware.isEmpty()) return fail(BelongsTo("--firmware", "report"));
  }
  if ((a.noBackup || a.resume) && a.command != CliCommand::kRestore)
    return fail(BelongsTo(a.resume ? "--resume" : "--no-backup", "restore"));
  // The other merge options need no mention: without --changed-from, merges is false, and
  // --show-codes, --take-mine and --take-panel are refused by their own checks.
  if (a.resume && (a.noBackup || !a.changedFrom.isEmpty()))
    return fail(CliStr(clistr::kResumeAlone));
  if (a.since.isValid() && a.command != CliCommand::kBookVisit) return fail(BelongsTo("--since", "book visit"));
  if (a.takeMine && a.takePanel)
    return fail(CliStr(clistr::kExcludeEachOther).arg(QLatin1String("--take-mine"), QLatin1String("--take-panel")));
  // Must come before the next check. --no-backup makes merges false, so a line that does have
  // --changed-from would otherwise be told that it needs it.
  if ((a.takeMine || a.takePanel) && a.noBackup)
    return fail(CliStr(clistr::kExcludeEachOther)
                    .arg(QLatin1String(a.takeMine ? "--take-mine" : "--take-panel"), QLatin1String("--no-backup")));
  if ((a.takeMine || a.takePanel) && !merges)
    return fail(BelongsTo(a.takeMine ? "--take-mine" : "--take-panel", "restore --changed-from"));
  if (a.command == CliCommand::kBookDiff || a.command == CliCommand::kBookNotes || a.command == CliCommand::kBookLog) {
    a.imei = positional[0];
    return a;
  }
  // The text is a single word of the command line, so a note with spaces has to be quoted in the
  // shell; unquoted, the count check refuses it.
  if (a.command == CliCommand::kBookNote || a.command == CliCommand::kBookName) {
    a.imei = positional[0];
    a.text = positional[1];
    return a;
  }
  if (a.command == CliCommand::kBookVisit) {
    // An empty argument ("" in the shell) still counts as a word and passes the count check, hence
    // the separate tests for empty file names here and below.
    if (positional[1].isEmpty()) return Fail(CliStr(clistr::kMustBeNamed).arg(QLatin1String("OUT.pdf")));
    a.imei = positional[0];
    a.pdfFile = positional[1];
    return a;
  }
  if (!a.changedFrom.isEmpty() && a.command != CliCommand::kRestore)
    return fail(BelongsTo("--changed-from", "restore"));
  // Has to precede the general diff case, which reads positional[1]; with --defaults there is only
  // one word.
  if (a.command == CliCommand::kDiff && a.defaults) {
    if (positional[0].isEmpty()) return fail(CliStr(clistr::kMustBeNamed).arg(QLatin1String("FILE.cfg")));
    a.file = positional[0];
    return a;
  }
  if (a.command == CliCommand::kDiff) {
    if (positional[0].isEmpty() || positional[1].isEmpty()) return fail(CliStr(clistr::kBothCfgNamed));
    a.file = positional[0];
    a.otherFile = positional[1];
    return a;
  }

  if (a.command == CliCommand::kExport || a.command == CliCommand::kImport) {
    if (!CsvListByName(positional[0]))
      return Fail(CliStr(clistr::kKindOneOf).arg(CsvListNames().join(QStringLiteral(", "))));
    if (positional[1].isEmpty() || positional[2].isEmpty()) return Fail(CliStr(clistr::kBothFilesNamed));
    if (a.command == CliCommand::kImport && !haveOutput)
      return Fail(CliStr(clistr::kImportNeedsOutput));
    a.list = positional[0];
    a.csvFile = positional[2];
    // a.file changes its role: for export it is the settings file that is read, for import it
    // already holds the -o name from the loop and must not be overwritten.
    if (a.command == CliCommand::kExport) {
      a.file = positional[1];
    } else {
      a.otherFile = positional[1];  // the settings the list goes into; a.file is -o
    }
    return a;
  }
  if (a.command == CliCommand::kReport) {
    if (positional[0].isEmpty() || positional[1].isEmpty()) return Fail(CliStr(clistr::kBothFilesNamed));
    a.file = positional[0];
    a.pdfFile = positional[1];
    a.imei = reportImei;
    return a;
  }
  if (a.command == CliCommand::kRead || a.command == CliCommand::kWrite) {
    const std::optional<uint32_t> address = ParseNumber(positional[0]);
    if (!address) return Fail(CliStr(clistr::kNotNumber).arg(QLatin1String("ADDR"), positional[0]));
    a.address = *address;
  }
  if (a.command == CliCommand::kRead) {
    const std::optional<uint32_t> length = ParseNumber(positional[1]);
    if (!length) return Fail(CliStr(clistr::kNotNumber).arg(QLatin1String("LEN"), positional[1]));
    // Accepts 1 to 16777216 bytes.
    if (*length < 1 || *length > kMaxReadLength)
      return Fail(CliStr(clistr::kLenRange).arg(kMaxReadLength));
    // Added in 64 bits because a 32-bit sum would wrap and pass. Address 0xFFFFFFF0 with length
    // 0x10 gives exactly 0x100000000 and is allowed, its last byte being at 0xFFFFFFFF; length
    // 0x11 is refused.
    if (uint64_t(a.address) + *length > 0x100000000ull)
      return Fail(CliStr(clistr::kPastLastAddress));
    a.length = *length;
  }
  if (a.command == CliCommand::kWrite) {
    if (positional[1].isEmpty()) return Fail(CliStr(clistr::kMustBeNamed).arg(QLatin1String("FILE")));
    a.file = positional[1];
  }
  // The list is empty for "backup --book" without a file, and a.file then stays empty.
  if ((a.command == CliCommand::kBackup || a.command == CliCommand::kRestore) && !positional.isEmpty()) {
    if (positional[0].isEmpty()) return Fail(CliStr(clistr::kMustBeNamed).arg(QLatin1String("FILE.cfg")));
    a.file = positional[0];
  }
  // The code is passed on as typed. Commands without positional words, such as probe or undo, also
  // come through here with just their options set.
  if (a.command == CliCommand::kCredit) a.code = positional[0];
  return a;
}
