// brenta-cli speaks one language in a run: Czech under a Czech, C or POSIX
// locale and with none set, English under any other. A few commands that
// fail in different places (the command line, a file, a CSV list, the
// difference list, --help) are run in each and their whole output is
// checked: the text of that language is there and nothing of the other.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "clitest.h"
#include "cfgimage.h"
#include "panel/cfglayout.h"
#include "panel/fields.h"

using namespace clitest;

namespace {

QByteArray Settings() { return QByteArray(kCfgFileSize, '\0'); }

using cfgimage::Put;

// Words of English sentences. Option names (--no-backup) are taken out
// before a Czech text is searched for them.
const QRegularExpression kEnglishWords(
    QStringLiteral("\\b(the|of|and|or|is|not|no|cannot|with|when|from|usage|unknown|line|problems?|"
                   "written|differences?|Try|Commands|Options|Exit)\\b"),
    QRegularExpression::UseUnicodePropertiesOption);
const QRegularExpression kOptionNames(QStringLiteral("--[a-z-]+"));
const QRegularExpression kCzechLetters(QStringLiteral("[áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ]"));

struct Expected {
  const char* czech;
  const char* english;
};

}  // namespace

class CliLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void oneLanguage_data();
  void oneLanguage();
  void czechHelpHasNoEnglishSentence();
  void problemCounts_data();
  void problemCounts();

 private:
  CliRun Run(const QStringList& args, const QString& locale);
  QString File(const QString& name, const QByteArray& bytes);
  // A users list for import with `bad` rows whose subsystem is out of
  // range, under the header brenta-cli exports in `locale`.
  QString BadUsersList(const QString& locale, int bad);
  QTemporaryDir home_;
};

void CliLanguageTest::initTestCase() {
  QVERIFY(home_.isValid());
  QVERIFY(QFile::exists(QStringLiteral(BRENTA_CLI_PATH)));
}

CliRun CliLanguageTest::Run(const QStringList& args, const QString& locale) {
  QProcess p;
  if (!StartCli(p, home_, args, {}, locale)) return {};
  return FinishCli(p);
}

QString CliLanguageTest::File(const QString& name, const QByteArray& bytes) {
  return WriteHomeFile(home_, name, bytes);
}

QString CliLanguageTest::BadUsersList(const QString& locale, int bad) {
  const QString csv = home_.filePath(QStringLiteral("export.csv"));
  const CliRun run = Run({QStringLiteral("export"), QStringLiteral("users"), File("plain.cfg", Settings()), csv}, locale);
  if (run.exitCode != 0) return {};
  QFile f(csv);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray list = f.readLine();  // the header row
  // The rows separated as the header is.
  const QByteArray s = list.count(';') > list.count(',') ? ";" : ",";
  list += "1" + s + "Jana" + s + "0\r\n";
  for (int i = 0; i < bad; ++i) list += QByteArray::number(i + 2) + s + "Petr" + s + "99999\r\n";
  return File(QStringLiteral("bad-%1.csv").arg(bad), list);
}

void CliLanguageTest::oneLanguage_data() {
  QTest::addColumn<QString>("locale");  // LC_ALL; empty: no locale variable set
  QTest::addColumn<bool>("czech");
  QTest::newRow("no locale") << QString() << true;
  QTest::newRow("C") << "C" << true;
  QTest::newRow("POSIX") << "POSIX" << true;
  QTest::newRow("cs_CZ.UTF-8") << "cs_CZ.UTF-8" << true;
  QTest::newRow("en_US.UTF-8") << "en_US.UTF-8" << false;
  QTest::newRow("de_DE.UTF-8") << "de_DE.UTF-8" << false;
}

void CliLanguageTest::oneLanguage() {
  QFETCH(QString, locale);
  QFETCH(bool, czech);
  QByteArray two = Settings();
  Put(two, kMemWired, "name", 3, 5, QByteArray("Vrata\0", 6));
  Put(two, kMemSubsystems, "exitDelay", 0, 63, QByteArray("\x2c\x01", 2));
  const QString a = File("a.cfg", Settings());
  const QString b = File("b.cfg", two);
  const QString missing = home_.filePath("missing.cfg");
  const QString list = BadUsersList(locale, 1);
  QVERIFY(!list.isEmpty());

  struct Command {
    QStringList args;
    int exitCode;
    QList<Expected> texts;  // each in the output, in its language
  };
  const QList<Command> commands{
      {{"frobnicate"}, 1, {{"neznámý příkaz \"frobnicate\"", "unknown command \"frobnicate\""},
                           {"Nápověda: brenta-cli --help", "Try 'brenta-cli --help'."}}},
      {{"read", "0x10"}, 1, {{"použití: read ADDR LEN [-o FILE]", "usage: read ADDR LEN [-o FILE]"}}},
      {{"--timeout", "0", "info"}, 1, {{"--timeout přijímá číslo od 1 do", "--timeout takes a number from 1 to"}}},
      {{"diff", a, b}, 1, {{"2 rozdíly\n", "2 differences\n"},
                           {"drátové vstupy › modul 3 › vstup 5 › název:  → Vrata",
                            "wired inputs › module 3 › input 5 › name:  → Vrata"}}},
      {{"diff", a, missing}, 2, {{"missing.cfg nelze přečíst: soubor neexistuje", "cannot read "},
                                 {"missing.cfg nelze přečíst", "missing.cfg: no such file"}}},
      {{"diff", a, File("short.cfg", "x")}, 2, {{"short.cfg má 1 bajt, soubor nastavení 91872:",
                                                 "short.cfg holds 1 byte, a settings file 91872:"}}},
      {{"import", "users", a, list, "-o", home_.filePath("new.cfg")}, 1,
       {{"řádek 3: ", "line 3: "}, {"1 problém: žádný soubor nebyl zapsán", "1 problem: no file was written"}}},
      {{"--help"}, 0, {{"Návratové kódy:", "Exit codes:"}, {"Volby:", "Options:"}}},
  };
  for (const Command& c : commands) {
    const CliRun run = Run(c.args, locale);
    const QString what = c.args.join(QLatin1Char(' '));
    QVERIFY2(run.exitCode == c.exitCode, qPrintable(what + QStringLiteral(": ") + QString::fromUtf8(run.err)));
    // The temporary folder's name is no language.
    const QString all = QString::fromUtf8(run.out + run.err).replace(home_.path(), QStringLiteral("HOME"));
    for (const Expected& e : c.texts) {
      const QString text = QString::fromUtf8(czech ? e.czech : e.english);
      QVERIFY2(all.contains(text), qPrintable(what + QStringLiteral(": no \"") + text + QStringLiteral("\" in:\n") + all));
    }
    if (czech) {
      QString words = all;
      words.remove(kOptionNames);
      const QRegularExpressionMatch m = kEnglishWords.match(words);
      QVERIFY2(!m.hasMatch(), qPrintable(what + QStringLiteral(": English \"") + m.captured() + QStringLiteral("\" in:\n") + all));
    } else {
      const QRegularExpressionMatch m = kCzechLetters.match(all);
      QVERIFY2(!m.hasMatch(), qPrintable(what + QStringLiteral(": Czech \"") + m.captured() + QStringLiteral("\" in:\n") + all));
    }
  }
}

// No sentence of the English help is left in the Czech one: every line of
// the English help with three words or more (after the command column) is
// missing from it.
void CliLanguageTest::czechHelpHasNoEnglishSentence() {
  const CliRun english = Run({"--help"}, kEnglishLocale);
  const CliRun czech = Run({"--help"}, QStringLiteral("C.UTF-8"));
  QCOMPARE(english.exitCode, 0);
  QCOMPARE(czech.exitCode, 0);
  QVERIFY(english.out != czech.out);
  const QString cs = QString::fromUtf8(czech.out);
  static const QRegularExpression word(QStringLiteral("\\b[a-z]{2,}\\b"));
  int sentences = 0;
  for (QString line : QString::fromUtf8(english.out).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("  ")) && line.size() > 27) line = line.mid(27);
    line = line.trimmed();
    line.remove(kOptionNames);
    if (line.count(word) < 3) continue;
    ++sentences;
    QVERIFY2(!cs.contains(line.trimmed()), qPrintable(QStringLiteral("English in the Czech help: ") + line));
  }
  QVERIFY(sentences > 50);
}

// The count of problems with the Czech forms for 1, 2 to 4 and 5 on.
void CliLanguageTest::problemCounts_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<int>("problems");
  QTest::addColumn<QString>("text");
  QTest::newRow("cs 1") << "cs_CZ.UTF-8" << 1 << "1 problém: žádný soubor nebyl zapsán";
  QTest::newRow("cs 2") << "cs_CZ.UTF-8" << 2 << "2 problémy: žádný soubor nebyl zapsán";
  QTest::newRow("cs 4") << "cs_CZ.UTF-8" << 4 << "4 problémy: žádný soubor nebyl zapsán";
  QTest::newRow("cs 5") << "cs_CZ.UTF-8" << 5 << "5 problémů: žádný soubor nebyl zapsán";
  QTest::newRow("en 1") << "en_US.UTF-8" << 1 << "1 problem: no file was written";
  QTest::newRow("en 2") << "en_US.UTF-8" << 2 << "2 problems: no file was written";
  QTest::newRow("en 5") << "en_US.UTF-8" << 5 << "5 problems: no file was written";
}

void CliLanguageTest::problemCounts() {
  QFETCH(QString, locale);
  QFETCH(int, problems);
  QFETCH(QString, text);
  const QString list = BadUsersList(locale, problems);
  QVERIFY(!list.isEmpty());
  const CliRun run = Run({"import", "users", File("c.cfg", Settings()), list, "-o", home_.filePath("new.cfg")}, locale);
  QCOMPARE(run.exitCode, 1);
  const QList<QByteArray> lines = run.err.trimmed().split('\n');
  QCOMPARE(lines.size(), problems + 1);
  QVERIFY2(lines.last().endsWith(text.toUtf8()), run.err.constData());
}

QTEST_GUILESS_MAIN(CliLanguageTest)
#include "tst_cli_language.moc"
