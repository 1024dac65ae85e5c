// The manual page cli/brenta-cli.1 keeps up with brenta-cli --help: every
// command word of the help's command list is an item of the page's COMMANDS
// section, every option of the help is in the page.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "clitest.h"

using namespace clitest;

namespace {

QString Help() {
  QTemporaryDir home;
  QProcess p;
  if (!StartCli(p, home, {QStringLiteral("--help")})) return {};
  return QString::fromUtf8(FinishCli(p).out);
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

class CliManPageTest : public QObject {
  Q_OBJECT

 private slots:
  void sections_data();
  void sections();
  void commands_data();
  void commands();
  void options_data();
  void options();
};

void CliManPageTest::sections_data() {
  QTest::addColumn<QString>("name");
  for (const char* s : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"})
    QTest::newRow(s) << QString::fromLatin1(s);
}

void CliManPageTest::sections() {
  QFETCH(QString, name);
  QVERIFY2(!Section(ManPage(), name).isEmpty(), qPrintable(name));
}

// Command words: the first word of each line of the help's command list.
void CliManPageTest::commands_data() {
  QTest::addColumn<QString>("word");
  const QString help = Help();
  const qsizetype from = help.indexOf(QStringLiteral("Commands:\n"));
  const qsizetype to = help.indexOf(QStringLiteral("\n\n"), from);
  QVERIFY2(from >= 0 && to > from, qPrintable(help));
  QStringList words;
  static const QRegularExpression item(QStringLiteral("^  ([a-z]+)\\b"), QRegularExpression::MultilineOption);
  for (const QRegularExpressionMatch& m : item.globalMatch(help.mid(from, to - from))) {
    if (!words.contains(m.captured(1))) words << m.captured(1);
  }
  QVERIFY2(words.size() >= 12, qPrintable(words.join(QLatin1Char(' '))));
  for (const QString& w : words) QTest::newRow(qPrintable(w)) << w;
}

void CliManPageTest::commands() {
  QFETCH(QString, word);
  const QString commands = Section(ManPage(), QStringLiteral("COMMANDS"));
  // An item: ".TP" and then the command in bold.
  const QRegularExpression item(QStringLiteral("^\\.TP\\n\\.B[IR]?\\s+\"?%1[\\s\"]").arg(word),
                                QRegularExpression::MultilineOption);
  QVERIFY2(item.match(commands).hasMatch(), qPrintable(word));
}

// Every --option and -o the help names.
void CliManPageTest::options_data() {
  QTest::addColumn<QString>("option");
  static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
  QStringList options;
  for (const QRegularExpressionMatch& m : option.globalMatch(Help()))
    if (!options.contains(m.captured(1))) options << m.captured(1);
  QVERIFY(options.contains(QStringLiteral("--with-codes")));
  for (const QString& o : options) QTest::newRow(qPrintable(o)) << o;
}

void CliManPageTest::options() {
  QFETCH(QString, option);
  QVERIFY2(ManPage().contains(QRegularExpression(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(option))),
           qPrintable(option));
}

QTEST_GUILESS_MAIN(CliManPageTest)
#include "tst_cli_manpage.moc"
