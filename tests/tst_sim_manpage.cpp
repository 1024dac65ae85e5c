// The manual page sim/brenta-sim.1 keeps up with brenta-sim: every control
// command of its help is an item of the page's CONTROL COMMANDS section,
// every option of brenta-sim --help is in the page.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "simcommands.h"

namespace {

QString Help() {
  QProcess p;
  p.start(QStringLiteral(BRENTA_SIM_PATH), {QStringLiteral("--help")});
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The page's source with its escaped hyphens as plain ones.
QString ManPage() {
  QFile f(QStringLiteral(BRENTA_MANPAGE));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// The text of section `name` (".SH name" up to the next ".SH").
QString Section(const QString& page, const QString& name) {
  const qsizetype start = page.indexOf(QStringLiteral(".SH ") + name + QLatin1Char('\n'));
  if (start < 0) return {};
  const qsizetype end = page.indexOf(QStringLiteral("\n.SH "), start + 1);
  return page.mid(start, end < 0 ? -1 : end - start);
}

}  // namespace

class SimManPageTest : public QObject {
  Q_OBJECT

 private slots:
  void commands_data();
  void commands();
  void options_data();
  void options();
};

// A command: the lower-case words that open a line of the command list
// ("silence", "badsum header", "history add"), before its arguments.
void SimManPageTest::commands_data() {
  QTest::addColumn<QString>("command");
  static const QRegularExpression line(QStringLiteral("^  ([a-z]+(?: [a-z]+)*)(?= |$)"),
                                       QRegularExpression::MultilineOption);
  QStringList commands;
  for (const QRegularExpressionMatch& m : line.globalMatch(SimCommandHelp()))
    if (!commands.contains(m.captured(1))) commands << m.captured(1);
  QVERIFY2(commands.contains(QStringLiteral("badsum header")) && commands.contains(QStringLiteral("unplug")),
           qPrintable(commands.join(QLatin1Char(','))));
  for (const QString& c : commands) QTest::newRow(qPrintable(c)) << c;
}

void SimManPageTest::commands() {
  QFETCH(QString, command);
  const QString section = Section(ManPage(), QStringLiteral("CONTROL COMMANDS"));
  // An item: ".TP" and then the command in bold, quoted when it has two words.
  const QRegularExpression item(
      QStringLiteral("^\\.TP\\n\\.B[IR]?\\s+\"?%1(?=[\\s\"]|$)").arg(QRegularExpression::escape(command)),
      QRegularExpression::MultilineOption);
  QVERIFY2(item.match(section).hasMatch(), qPrintable(command));
}

// Every --option and -o the help names.
void SimManPageTest::options_data() {
  QTest::addColumn<QString>("option");
  static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
  QStringList options;
  for (const QRegularExpressionMatch& m : option.globalMatch(Help()))
    if (!options.contains(m.captured(1))) options << m.captured(1);
  QVERIFY(options.contains(QStringLiteral("--history-gap")));
  for (const QString& o : options) QTest::newRow(qPrintable(o)) << o;
}

void SimManPageTest::options() {
  QFETCH(QString, option);
  const QString page = Section(ManPage(), QStringLiteral("OPTIONS"));
  QVERIFY2(page.contains(QRegularExpression(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(option))),
           qPrintable(option));
}

QTEST_GUILESS_MAIN(SimManPageTest)
#include "tst_sim_manpage.moc"
