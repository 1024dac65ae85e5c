// The command line of brenta-cli:
//   brenta-cli [--port PATH] [--password PW | --password-stdin] [--timeout T] COMMAND
//   brenta-cli password set IMEI | password forget IMEI | password list
//   brenta-cli diff A.cfg B.cfg [--show-codes] | diff --defaults FILE.cfg [--show-codes]
//   brenta-cli export KIND FILE.cfg OUT.csv [--with-codes]
//   brenta-cli import KIND FILE.cfg IN.csv -o NEW.cfg
//   brenta-cli report [--all] [--imei IMEI] [--firmware TEXT] FILE.cfg OUT.pdf
//   brenta-cli book [diff IMEI | visit IMEI OUT.pdf [--since DATE] | note IMEI TEXT |
//              notes IMEI | name IMEI NAME | log IMEI]
//   brenta-cli template apply TEMPLATE.cfg --parts PARTS (FILE.cfg -o NEW.cfg | --panels IMEI,...|all)
// and its exit codes.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

enum ExitCode {
  kExitDone = 0,
  kExitUsage = 1,          // bad command line, or a file that cannot be read or written
                           // (a configuration file too short to restore included)
  kExitNoPort = 2,         // the port cannot be opened, or no port answers
  kExitNoAnswer = 3,       // time-out, after the resends of a write chunk
  kExitWrongPassword = 4,  // the panel answered 'h'
  kExitNotAccepted = 5,    // a write answered with another status byte than 'a' or 'h'
};

// Exit codes of diff, as diff(1) has them.
enum DiffExitCode {
  kDiffSame = 0,
  kDiffDiffers = 1,
  kDiffTrouble = 2,  // a file that is not a settings file, or a bad command line
};

enum class CliCommand {
  kNone,
  kHelp,
  kProbe,
  kInfo,
  kClock,
  kRead,
  kWrite,
  kCredit,
  kBackup,
  kRestore,
  kDiff,
  kExport,
  kImport,
  kReport,
  kBook,      // book: the panels of the book
  kBookDiff,  // book diff IMEI
  kBookVisit, // book visit IMEI OUT.pdf [--since DATE]
  kBookNote,   // book note IMEI TEXT
  kBookNotes,  // book notes IMEI
  kBookName,   // book name IMEI NAME
  kBookLog,    // book log IMEI
  kUndo,
  kPassword,  // password set/forget/list: the keyring, no panel
  kTemplate,  // template apply: no panel
};

// The password commands.
enum class PasswordAction { kSet, kForget, kList };

struct CliArgs {
  CliCommand command = CliCommand::kNone;
  QString error;  // why the command line is not usable; empty when it is

  QString port;                     // empty: search the port table
  std::optional<QString> password;  // --password; empty: see passwordStdin
  bool passwordStdin = false;       // --password-stdin: one line of standard input
                                    // (neither: the keyring, else the factory password)
  std::optional<int> timeout;       // replaces the time-out value of every request

  bool setClock = false;  // clock --set
  uint32_t address = 0;   // read, write
  uint32_t length = 0;    // read
  QString file;           // read -o FILE, write FILE, backup FILE, restore FILE
  QString code;           // credit
  QString otherFile;      // diff A B: B
  QString changedFrom;    // restore --changed-from OLD: OLD
  bool showCodes = false; // diff --show-codes
  bool withCodes = false; // export --with-codes
  QString list;           // export, import: numbers, users, wired, wireless, subsystems
  QString csvFile;        // export OUT.csv, import IN.csv
  bool allRows = false;   // report --all: every row, not only those in use
  QString firmware;       // report --firmware TEXT (report --imei goes to imei)
  bool defaults = false;  // diff --defaults FILE: FILE against the factory state
  QString pdfFile;        // report OUT.pdf, book visit IMEI OUT.pdf
  QDate since;            // book visit --since DATE
  bool book = false;      // backup --book
  bool noBackup = false;  // restore --no-backup
  bool resume = false;    // restore --resume
  QString imei;           // book diff/note/notes/name/log/visit IMEI, password set/forget IMEI, report --imei
  QString text;           // book note IMEI TEXT, book name IMEI NAME
  bool takeMine = false;  // restore --changed-from --take-mine: conflicts take FILE's values
  bool takePanel = false; // restore --changed-from --take-panel: conflicts keep the panel's
  PasswordAction passwordAction = PasswordAction::kList;  // password
  QString templateFile;   // template apply TEMPLATE.cfg
  QString parts;          // template apply --parts
  QStringList panels;     // template apply --panels: IMEIs, or "all"

  bool ok() const { return error.isEmpty(); }
};

// The largest LEN of a read (the CLI keeps the whole block in memory).
constexpr uint32_t kMaxReadLength = 16u * 1024 * 1024;
// The largest FILE of a write.
constexpr qint64 kMaxWriteLength = kMaxReadLength;
// Accepted range of --timeout.
constexpr int kMaxTimeout = 100000;

// `args` without the program name.
CliArgs ParseCliArgs(const QStringList& args);

// Text of --help in the current language, from the string table.
QString CliUsage();
